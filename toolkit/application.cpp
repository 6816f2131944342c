// The parts of the application object that no backend changes: the one
// instance, its texts, its title and the forms it owns. The backends add Initialize,
// SetIcon and Run.
#include "toolkit/application.h"

namespace toolkit {
namespace {

TApplication& Instance()
{
    static TApplication application;
    return application;
}

}  // namespace

TApplication* const Application = &Instance();

TApplication::TApplication() = default;

// The forms are released by Run, while the toolkit is still alive. A
// process that ends any other way (the display gone, exit) leaves them to
// the operating system: deleting widgets after the toolkit has shut down
// would crash.
TApplication::~TApplication() = default;

void TApplication::SetProgramTexts(const TProgramTexts& texts)
{
    texts_ = texts;
}

void TApplication::SetTitle(const std::string& title)
{
    title_ = title;
}

void TApplication::Adopt(TForm* form)
{
    forms_.push_back(form);
}

void TApplication::ReleaseForms()
{
    // Newest first: the main form goes last.
    while (!forms_.empty()) {
        delete forms_.back();
        forms_.pop_back();
    }
}

}  // namespace toolkit
