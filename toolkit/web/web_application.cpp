// The application on a web page: the loop that takes the person's input
// from the page until the main form closes.
#include "web_native.h"

#include "toolkit/application.h"

#include <emscripten/emscripten.h>

#include <map>
#include <utility>

// clang-format off
EM_JS(void, web_start_page, (), { Page.start(); });
EM_JS(void, web_show_ended, (const char* text, const char* again), {
    Page.showEnded(UTF8ToString(text), UTF8ToString(again));
});
EM_ASYNC_JS(void, web_wait_for_event, (), { await Page.waitForEvent(); });
EM_ASYNC_JS(void, web_pause, (unsigned ms), { await Page.pause(ms); });
EM_JS(int, web_take_event, (int* detail), {
    const event = Page.takeEvent();
    if (event === null)
        return 0;
    HEAP32[detail >> 2] = event[1];
    return event[0];
});
// clang-format on

namespace toolkit {

namespace web {
namespace {

std::map<Handle, std::function<void(int)>>& Listeners()
{
    static std::map<Handle, std::function<void(int)>> listeners;
    return listeners;
}

}  // namespace

void Listen(Handle object, std::function<void(int detail)> handler)
{
    Listeners()[object] = std::move(handler);
}

void StopListening(Handle object)
{
    Listeners().erase(object);
}

void DispatchNextEvent()
{
    int detail = 0;
    Handle object = 0;
    while ((object = web_take_event(&detail)) == 0)
        web_wait_for_event();
    const auto found = Listeners().find(object);
    if (found == Listeners().end())
        return;
    // A copy: the handler may close what it was raised by.
    const std::function<void(int)> handler = found->second;
    handler(detail);
}

void Pause(unsigned ms)
{
    web_pause(ms);
}

}  // namespace web

void TApplication::Initialize()
{
    web_start_page();
}

// The page carries its icon from its first byte: the site's build makes it
// from the picture the program gives here (ui/make_icon.py), and the web
// tests hold the two the same. Drawing it again at run time cost the page's
// main thread more than half a millisecond of its first screen.
void TApplication::SetIcon(const TIcon&) {}

void TApplication::Run()
{
    if (TForm* main = MainForm()) {
        main->Show();
        while (main->Visible())
            web::DispatchNextEvent();
    }
    ReleaseForms();
    // A page is never left blank: it says the program has ended and offers
    // to start it again.
    std::string ended = ProgramTexts().Ended;
    if (const auto at = ended.find("%s"); at != std::string::npos)
        ended.replace(at, 2, Title());
    web_show_ended(ended.c_str(), ProgramTexts().StartAgain.c_str());
}

}  // namespace toolkit
