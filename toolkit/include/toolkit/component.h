// The base of every object of the toolkit: events bound to methods,
// ownership of components by their form, colours and fonts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace toolkit {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// One handler per event; the sender is the component that raised it.
using TNotifyEvent = std::function<void(TObject* sender)>;

// Binds an event to a method of the object that handles it:
//   Button1->OnClick = Handler(this, &TForm1::Button1Click);
template <class T>
TNotifyEvent Handler(T* object, void (T::*method)(TObject*))
{
    return [object, method](TObject* sender) { (object->*method)(sender); };
}

// A component belongs to its owner, which destroys it with itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

protected:
    // Destroys the owned components now rather than after the owner's own
    // destructor has run.
    void DestroyComponents();

private:
    TComponent* owner_;
    std::vector<TComponent*> owned_;
};

// Red in the low byte, blue in the high one; system colours carry the top
// bit and follow the desktop's scheme.
using TColor = std::uint32_t;
constexpr TColor clSystemColor = 0x80000000u;
constexpr TColor clBtnFace = clSystemColor | 15u;
constexpr TColor clWindowText = clSystemColor | 8u;
constexpr TColor clBlue = 0x00FF0000u;

enum TFontStyle : unsigned { fsBold = 1u, fsItalic = 2u, fsUnderline = 4u };

struct TFont {
    std::string Name = "MS Sans Serif";
    // Negative: the character height in pixels, as the designer gives it.
    int Height = -11;
    TColor Color = clWindowText;
    unsigned Style = 0;  // TFontStyle flags
};

}  // namespace toolkit
