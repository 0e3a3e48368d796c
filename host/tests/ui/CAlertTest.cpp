// Alerts are recorded and answered by the installed responder, never waiting.

#include "CAlert.h"
#include "ui/AlertCenter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kx
{
namespace
{

class CAlertTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearRecordedAlerts(); }
    void TearDown() override { ClearRecordedAlerts(); }
};

TEST_F(CAlertTest, SimpleAlertsAreRecordedWithTheirKind)
{
    CAlert::InformationAlert("File is empty");
    CAlert::WarningAlert("FrameLabelDlgController::ApplyFields: labelData invalid");
    CAlert::ErrorAlert(PMString("NO TAG"));
    const auto& alerts = RecordedAlerts();
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0].kind, AlertKind::Information);
    EXPECT_EQ(alerts[0].message, "File is empty");
    EXPECT_EQ(alerts[1].kind, AlertKind::Warning);
    EXPECT_EQ(alerts[1].message, "FrameLabelDlgController::ApplyFields: labelData invalid");
    EXPECT_EQ(alerts[2].kind, AlertKind::Error);
    EXPECT_EQ(alerts[2].buttons, std::vector<std::string>{"OK"});
}

TEST_F(CAlertTest, ModalAlertAnswersWhatTheResponderChoosesIfItIsAButton)
{
    struct Case
    {
        int16 responderAnswer;
        int16 defaultButton;
        int16 cancelButton;
        int16 expected;
    };
    const Case cases[] = {
        {2, 1, 2, 2},
        {1, 2, 2, 1}, // the responder's choice, buttons counted from 1
        // No button named (0, or a third of two): dismissed with the cancel button, so that 0
        // does not say "Yes" to "Delete ...?"; without a cancel button, the default.
        {0, 1, 2, 2},
        {3, 1, 2, 2},
        {9, 5, 2, 2},
        {0, 2, 0, 2},
        {3, 1, 0, 1},
        // Unanswered: the default, the first where it names no button.
        {-1, 1, 2, 1},
        {-1, 5, 0, 1},
        {2, 5, 0, 2},
    };
    for (const Case& c : cases)
    {
        ScopedAlertResponder responder([&](const AlertRecord&) { return c.responderAnswer; });
        EXPECT_EQ(CAlert::ModalAlert("Delete Server Setting?", "Yes", "No", "", c.defaultButton,
                                     c.cancelButton),
                  c.expected)
            << c.responderAnswer << " " << c.defaultButton << " " << c.cancelButton;
        EXPECT_EQ(RecordedAlerts().back().answer, c.expected);
    }
}

TEST_F(CAlertTest, WithoutResponderModalAlertTakesItsDefault)
{
    EXPECT_EQ(CAlert::ModalAlert("Go on?", "Yes", "No", "Later", 3, 2, 4), 3);
    const AlertRecord& alert = RecordedAlerts().back();
    EXPECT_EQ(alert.kind, AlertKind::Modal);
    EXPECT_EQ(alert.message, "Go on?");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Yes", "No", "Later"}));
    EXPECT_EQ(alert.cancelButton, 2);
    EXPECT_EQ(alert.iconKind, 4);
    EXPECT_EQ(CAlert::ModalAlert("About", "", "", "", 1, 1), 1);
    EXPECT_EQ(RecordedAlerts().back().buttons, std::vector<std::string>{"OK"});
}

TEST_F(CAlertTest, ResponderSeesTheAlertAndAThrowingOneGivesTheDefault)
{
    std::vector<std::string> seen;
    {
        ScopedAlertResponder responder(
            [&](const AlertRecord& alert) -> int16
            {
                seen.push_back(alert.message);
                throw std::runtime_error("responder failed");
            });
        EXPECT_EQ(CAlert::ModalAlert("Replace?", "Yes", "No", "", 2), 2);
        CAlert::InformationAlert("No App");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Replace?", "No App"}));
    // The scope put the default answers back.
    EXPECT_EQ(CAlert::ModalAlert("Again?", "Yes", "No", "", 1), 1);
}

} // namespace
} // namespace kx
