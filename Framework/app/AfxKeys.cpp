/*
 * Turns an accelerator entry into a Qt key combination: VirtualKeyToQt finds the Qt key for the
 * virtual key, and AfxAccelToKey adds the Ctrl, Shift and Alt flags to it.
 */
#include "AfxKeys.h"

#include <array>
#include <utility>

namespace {
// Virtual keys other than letters, digits and F1..F24.
constexpr std::array<std::pair<std::uint16_t, Qt::Key>, 20> kNamedKeys = {{
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},      {0x0D, Qt::Key_Return},
    {0x13, Qt::Key_Pause},     {0x1B, Qt::Key_Escape},   {0x20, Qt::Key_Space},
    {0x21, Qt::Key_PageUp},    {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},     {0x26, Qt::Key_Up},
    {0x27, Qt::Key_Right},     {0x28, Qt::Key_Down},     {0x2D, Qt::Key_Insert},
    {0x2E, Qt::Key_Delete},    {0x6A, Qt::Key_Asterisk}, {0x6B, Qt::Key_Plus},
    {0x6D, Qt::Key_Minus},     {0x6F, Qt::Key_Slash},
}};

bool VirtualKeyToQt(std::uint16_t vk, Qt::Key& key) {
    // Only upper-case letters match here; a virtual key of 'a' falls through to the table and is
    // refused.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
        key = static_cast<Qt::Key>(vk);  // Qt's codes for these are ASCII
        return true;
    }
    if (vk >= 0x70 && vk <= 0x87) {  // VK_F1 .. VK_F24
        // The F keys run in order in both sets: 0x72 is 2 past VK_F1, so it gives Qt::Key_F1 + 2,
        // which is Qt::Key_F3.
        key = static_cast<Qt::Key>(Qt::Key_F1 + (vk - 0x70));
        return true;
    }
    for (const auto& [code, qtKey] : kNamedKeys) {
        if (code == vk) {
            key = qtKey;
            return true;
        }
    }
    return false;
}
}  // namespace

bool AfxAccelToKey(const AccelTemplate& accel, QKeyCombination& key) {
    // An entry without FVIRTKEY is refused before its key is looked at.
    if ((accel.fVirt & FVIRTKEY) == 0) return false;
    Qt::Key qtKey{};
    if (!VirtualKeyToQt(accel.key, qtKey)) return false;
    Qt::KeyboardModifiers modifiers;
    // Each flag adds its modifier on its own: FVIRTKEY|FCONTROL|FSHIFT with 'S' gives
    // Ctrl+Shift+S.
    if (accel.fVirt & FCONTROL) modifiers |= Qt::ControlModifier;
    if (accel.fVirt & FSHIFT) modifiers |= Qt::ShiftModifier;
    if (accel.fVirt & FALT) modifiers |= Qt::AltModifier;
    key = QKeyCombination(modifiers, qtKey);
    return true;
}
