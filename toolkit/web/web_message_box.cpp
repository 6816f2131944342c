#include "web_native.h"

#include "toolkit/application.h"
#include "toolkit/message_box.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(int, web_message_box, (const char* title, const char* text), {
    return Page.messageBox(UTF8ToString(title), UTF8ToString(text));
});
EM_JS(void, web_forget_box, (int box), { Page.forget(box); });
// clang-format on

namespace toolkit {

// A modal <dialog> over the page; the program waits in its loop until the
// person dismisses it.
void ShowMessage(const std::string& text)
{
    const web::Handle box = web_message_box(Application->Title().c_str(), text.c_str());
    bool dismissed = false;
    web::Listen(box, [&dismissed](int) { dismissed = true; });
    while (!dismissed)
        web::DispatchNextEvent();
    web::StopListening(box);
    web_forget_box(box);
}

}  // namespace toolkit
