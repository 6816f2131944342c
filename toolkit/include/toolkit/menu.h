// A form's menu bar: top-level items that either drop down or act at once.
#pragma once

#include "component.h"

#include <memory>
#include <string>

namespace toolkit {

class TForm;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    void SetCaption(const std::string& caption);
    std::string Caption() const;

    // An item with children drops them down instead of acting itself.
    void Add(TMenuItem* child);

    TNotifyEvent OnClick;

    struct Impl;
    Impl* Native() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

class TMainMenu : public TComponent {
public:
    // The menu bar of the form it is created on.
    explicit TMainMenu(TForm* owner);
    ~TMainMenu() override;

    void Add(TMenuItem* item);

    struct Impl;
    Impl* Native() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace toolkit
