#include "ui/AlertCenter.h"

#include <cstdio>
#include <utility>

namespace kx
{

namespace
{

struct AlertState
{
    AlertResponder responder;
    std::deque<AlertRecord> recorded;
    bool echo = false;
    int unattendedScopes = 0;
};

AlertState& State()
{
    static AlertState state;
    return state;
}

const char* KindName(AlertKind kind)
{
    switch (kind)
    {
    case AlertKind::Information:
        return "information";
    case AlertKind::Warning:
        return "warning";
    case AlertKind::Error:
        return "error";
    case AlertKind::Modal:
        return "modal";
    }
    return "alert";
}

bool NamesAButton(const AlertRecord& alert, int16 answer)
{
    return answer >= 1 && static_cast<std::size_t>(answer) <= alert.buttons.size();
}

} // namespace

ScopedUnattendedAlerts::ScopedUnattendedAlerts()
{
    ++State().unattendedScopes;
}

ScopedUnattendedAlerts::~ScopedUnattendedAlerts()
{
    --State().unattendedScopes;
}

bool AlertsAreUnattended()
{
    return State().unattendedScopes > 0;
}

AlertResponder SetAlertResponder(AlertResponder responder)
{
    return std::exchange(State().responder, std::move(responder));
}

const std::deque<AlertRecord>& RecordedAlerts()
{
    return State().recorded;
}

void ClearRecordedAlerts()
{
    State().recorded.clear();
}

void SetAlertEcho(bool echo)
{
    State().echo = echo;
}

int16 ShowAlert(AlertRecord alert)
{
    AlertState& state = State();
    if (!NamesAButton(alert, alert.defaultButton))
        alert.defaultButton = 1;
    alert.answer = alert.defaultButton;
    alert.unattended = state.unattendedScopes > 0;
    bool answered = false;
    if (state.responder && !alert.unattended)
    {
        // A copy: the responder may install another responder while it answers.
        AlertResponder responder = state.responder;
        try
        {
            const int16 chosen = responder(alert);
            answered = chosen != kAlertNotAnswered;
            if (NamesAButton(alert, chosen))
                alert.answer = chosen;
            else if (answered && NamesAButton(alert, alert.cancelButton))
                // An answer that names no button (0 above all, a first button counted from 0)
                // presses none: the alert is dismissed as Escape would, so it cannot confirm.
                alert.answer = alert.cancelButton;
        }
        catch (...)
        {
            // A failing responder gets the default answer; nothing leaves the alert call.
        }
    }
    if ((state.echo && !answered) || alert.unattended)
        std::fprintf(stderr, "pagehost: %s%s alert: %s\n", alert.unattended ? "unattended " : "",
                     KindName(alert.kind), alert.message.c_str());
    const int16 answer = alert.answer;
    state.recorded.push_back(std::move(alert));
    if (state.recorded.size() > kMaxRecordedAlerts)
        state.recorded.pop_front();
    return answer;
}

} // namespace kx
