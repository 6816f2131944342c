#pragma once

#include "toolkit/application.h"

// The program's own 16 x 16 picture: two speech bubbles, 24-bit colour.
toolkit::TIcon AppIcon();
