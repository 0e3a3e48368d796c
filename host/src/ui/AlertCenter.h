#pragma once
// The record of every alert and the responder that answers them (see CAlert.h).
//
//   kx::ScopedAlertResponder answer([](const kx::AlertRecord& alert) { return int16(2); });
//   ... code that shows a modal alert gets button 2 ...
//   EXPECT_EQ(kx::RecordedAlerts().back().message, "Delete Server Setting?");

#include "BaseTypes.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kx
{

enum class AlertKind
{
    Information,
    Warning,
    Error,
    Modal
};

struct AlertRecord
{
    AlertKind kind;
    std::string message;              // UTF-8
    std::vector<std::string> buttons; // the non-empty buttons of a modal alert; "OK" for the others
    int16 defaultButton = 1;
    int16 cancelButton = 0;
    int16 iconKind = 0;
    int16 answer = 1; // the button chosen (1 for alerts without a choice)
    // Raised where nobody may be asked (inside an idle task): logged, given its default answer.
    bool unattended = false;
};

// Answers an alert with the number of a button, counted from 1 as CAlert::ModalAlert counts
// them. An answer that names no button (0, a number past the buttons) dismisses the alert: its
// cancel button, or its default button when it has none; kAlertNotAnswered leaves the alert
// unanswered (a script's responder that is null, failed or answered -1), so that it is treated
// as when no responder is installed (the default button).
using AlertResponder = std::function<int16(const AlertRecord& alert)>;
inline constexpr int16 kAlertNotAnswered = -1;

// Installs `responder` (an empty one: default answers) and gives back the one it replaces.
AlertResponder SetAlertResponder(AlertResponder responder);

// Every alert since the last clear, oldest first (the oldest are dropped past kMaxRecordedAlerts).
const std::deque<AlertRecord>& RecordedAlerts();
void ClearRecordedAlerts();
inline constexpr std::size_t kMaxRecordedAlerts = 10000;

// When on, each alert that no responder answers is also written to standard error (the headless
// program's view of it); an answered alert is the responder's to tell.
void SetAlertEcho(bool echo);

// Shows an alert: records it, asks the responder, returns the answer.
int16 ShowAlert(AlertRecord alert);

// While one lives, alerts are unattended: recorded and written to standard error with their
// default answer, never put to the responder (idle tasks run inside one).
class ScopedUnattendedAlerts
{
public:
    ScopedUnattendedAlerts();
    ~ScopedUnattendedAlerts();
    ScopedUnattendedAlerts(const ScopedUnattendedAlerts&) = delete;
    ScopedUnattendedAlerts& operator=(const ScopedUnattendedAlerts&) = delete;
};
bool AlertsAreUnattended();

// Installs a responder for the life of the scope and puts the previous one back.
class ScopedAlertResponder
{
public:
    explicit ScopedAlertResponder(AlertResponder responder)
        : m_previous(SetAlertResponder(std::move(responder)))
    {
    }
    ~ScopedAlertResponder() { SetAlertResponder(std::move(m_previous)); }
    ScopedAlertResponder(const ScopedAlertResponder&) = delete;
    ScopedAlertResponder& operator=(const ScopedAlertResponder&) = delete;

private:
    AlertResponder m_previous;
};

} // namespace kx
