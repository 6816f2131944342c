#pragma once

#include "toolkit/application.h"

// What the toolkit says of the program by itself: its name, and on a web
// page, the words once it has ended.
toolkit::TProgramTexts AppTexts();
