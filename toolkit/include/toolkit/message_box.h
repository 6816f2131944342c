#pragma once

#include <string>

namespace toolkit {

// A modal box captioned with the application title, showing the text with
// every line break kept, and one "OK" button pressed by Enter or Escape.
// Returns once the user has dismissed it.
void ShowMessage(const std::string& text);

}  // namespace toolkit
