// The Qt backend under a real X server: a small form of portable controls,
// read back through Qt and the X server, and native input fed in to see it
// come back through the portable rules.
#pragma once
#include "Backend.h"
#include "Controls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "controls/Peer_qt.h"
#include "TestForm.h"
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <vector>

namespace qtest_support {

inline QWidget* W(const TControl* c) {
    auto* peer = qtbackend::QtPeer::Of(c);
    return peer ? peer->Widget() : nullptr;
}

// The screen's factor the run was started with.
inline double Scale() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor ? std::atof(factor) : 1.0;
}

inline void Pump() {
    QCoreApplication::processEvents();
    // Peers' widgets go on the next turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class TestForm : public TestFormControls {
public:
    using TestFormControls::TestFormControls;
    std::vector<unsigned> messages;

    void Dispatch(TMessage& message) override {
        messages.push_back(message.Msg);
        TForm::Dispatch(message);
    }

    ~TestForm() override {
        // The controls go first, while the form is whole.
        DestroyComponents();
    }
};

class BackendControls : public FormTest<TestForm, Pump> {
protected:
    // Shown, active, with the focus on the control.
    void ShowAndFocus(TControl* c) {
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W(form)));
        W(form)->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W(form)));
        W(c)->setFocus(Qt::OtherFocusReason);
        Pump();
    }
};

}  // namespace qtest_support
