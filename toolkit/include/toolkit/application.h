// The application object: its title and icon, its forms and the event loop.
#pragma once

#include "component.h"
#include "form.h"

#include <cstdint>
#include <string>
#include <vector>

namespace toolkit {

// A small image given as rows of RGB pixels, top row first.
struct TIcon {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgb;  // Width * Height * 3 bytes
};

// What the toolkit shows or says of the program by itself, in the program's
// own words.
struct TProgramTexts {
    // The program's name on its command line and at the head of its messages.
    std::string Name;
    // What a page says once the program has ended; "%s" stands for the title.
    std::string Ended;
    // The page's button that starts the program again.
    std::string StartAgain;
};

class TApplication : public TObject {
public:
    TApplication();
    ~TApplication() override;

    // Given before Initialize, which starts the toolkit under the name.
    void SetProgramTexts(const TProgramTexts& texts);
    const TProgramTexts& ProgramTexts() const { return texts_; }

    void Initialize();

    // The task-bar text and the caption of every message box.
    void SetTitle(const std::string& title);
    const std::string& Title() const { return title_; }

    // The icon of the application and of all its windows.
    void SetIcon(const TIcon& icon);

    // Creates a form, stores it in reference, then raises its OnCreate while
    // it is still hidden. The first form created is the main form.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        reference = new Form();
        Adopt(reference);
        if (reference->OnCreate)
            reference->OnCreate(reference);
    }

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front(); }

    // Shows the main form and dispatches events until it closes, then
    // destroys every form.
    void Run();

    // Destroys the forms without running the loop.
    void ReleaseForms();

private:
    void Adopt(TForm* form);

    TProgramTexts texts_;
    std::string title_;
    std::vector<TForm*> forms_;
};

extern TApplication* const Application;

}  // namespace toolkit
