#pragma once
// A test's steps run one at a time inside whatever modal loop runs next (a dialog's, a sheet's,
// the main window's), so that keys go through that loop's own dialog manager. Each step runs from
// a thread timer once the active window is shown and the messages of the step before it (the keys
// it pressed, their paints) are handled; the last step should end the loop. A message box still
// up once every step ran is one the test did not expect: the test fails, naming it, and the box
// is answered with its default button, so that the test goes on instead of waiting for a tap.

#include "platform/base/Utf8.h"
#include "platform/ui/DeviceUi.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>

namespace testsupport {

class ModalSteps {
public:
    explicit ModalSteps(std::deque<std::function<void()>> steps) {
        s_steps = std::move(steps);
        m_timer = ::SetTimer(nullptr, 0, 10, &ModalSteps::Tick);
    }
    ~ModalSteps() {
        ::KillTimer(nullptr, m_timer);
        s_steps.clear();
    }
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    // Every step ran.
    static bool Done() { return s_steps.empty(); }

    // A key pressed and released as the keyboard does it.
    static void Press(UINT vk) {
        device::ui::InjectKey(vk, true);
        device::ui::InjectKey(vk, false);
    }
    // A key pressed while modifier keys are held.
    static void PressWith(std::initializer_list<UINT> held, UINT vk) {
        for (UINT m : held) device::ui::InjectKey(m, true);
        Press(vk);
        for (UINT m : held) device::ui::InjectKey(m, false);
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (s_steps.empty()) {
            if (HWND box = device::ui::CurrentMessageBox()) {
                ADD_FAILURE() << "an unexpected message box: "
                              << device::ToUtf8(device::ui::MessageBoxText(box));
                const LRESULT answer = ::SendMessageW(box, DM_GETDEFID, 0, 0);
                ::PostMessageW(box, WM_COMMAND, HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : IDOK, 0);
            }
            return;
        }
        HWND active = ::GetActiveWindow();
        if (!active || !::IsWindowVisible(active)) return;
        auto step = std::move(s_steps.front());
        s_steps.pop_front();
        step();
    }

    static inline std::deque<std::function<void()>> s_steps;
    UINT_PTR m_timer = 0;
};

} // namespace testsupport
