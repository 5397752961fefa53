/*
 * Implements the exchange between a window's controls and its member variables. Each DDX call
 * prepares a control and remembers it, and a DDX or DDV that rejects input shows a message box and
 * calls Fail. Fail focuses the remembered control, selecting an edit's text, and sets the failed
 * flag. Every DDX/DDV function returns at once while that flag is set, so the first failure ends
 * the exchange.
 */
#include "CDataExchange.h"

#include <climits>
#include <string>

#include <QWidget>

#include "AfxModal.h"
#include "AfxWidgetText.h"
#include "CEdit.h"
#include "CWnd.h"

namespace {

// The framework's messages for failed validation.
constexpr char kParseIntMessage[] = "Please enter an integer.";
constexpr char kIntRangeMessage[] = "Please enter an integer between %1 and %2.";

// A whole number in int's range, with optional spaces around it and an
// optional sign; false for anything else (empty text included).
bool ParseInt(const std::string& text, int& value) {
    // Example: " -2147483648 " skips the blank, reads the sign, reaches magnitude 2147483648 and
    // yields INT_MIN; "2147483648" gets past the loop but is rejected by the range check below.
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto blank = [&](std::size_t at) { return text[at] == ' ' || text[at] == '\t'; };
    while (i < n && blank(i))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t firstDigit = i;
    long long magnitude = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // One more than INT_MAX is allowed so that INT_MIN can be read. Stopping here keeps a long
        // run of digits from overflowing the long long.
        if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
    }
    // No digits after the optional sign, as in "", "-" or "  ", means the text is not a number.
    if (i == firstDigit) return false;
    while (i < n && blank(i))
        ++i;
    // Anything other than blanks after the digits, such as "12a" or "1.5", rejects the whole text.
    if (i != n) return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX || signedValue < INT_MIN) return false;
    value = static_cast<int>(signedValue);
    return true;
}

std::string Substitute(std::string pattern, const std::string& first, const std::string& second) {
    pattern.replace(pattern.find("%1"), 2, first);
    pattern.replace(pattern.find("%2"), 2, second);
    return pattern;
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

QWidget* CDataExchange::PrepareCtrl(int nIDC) {
    // With no window, the lookup is given a null parent.
    QWidget* control = AfxFindControl(m_pDlgWnd ? m_pDlgWnd->GetSafeHwnd() : nullptr, nIDC);
    if (control == nullptr) {
        // A window without the control the exchange names: a fault of the
        // program, not of the user. Stop the exchange without a message.
        m_lastControl = nullptr;
        m_failed = true;
        return nullptr;
    }
    m_lastControl = control;
    // Cleared here so that a plain control prepared after an edit is not treated as an edit by
    // Fail.
    m_lastIsEdit = false;
    return control;
}

QWidget* CDataExchange::PrepareEditCtrl(int nIDC) {
    QWidget* control = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, because PrepareCtrl clears the flag.
    m_lastIsEdit = control != nullptr && AfxIsEditWidget(control);
    return control;
}

void CDataExchange::Fail() {
    m_failed = true;
    if (m_lastControl == nullptr) return;
    m_lastControl->setFocus(Qt::OtherFocusReason);
    if (m_lastIsEdit) {
        CEdit edit;
        // Attached without ownership, so the temporary CEdit leaves the widget alive when it goes
        // out of scope.
        edit.Attach(m_lastControl, false);
        edit.SetSel(0, -1);
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // A wrapper that already holds a widget is left as it is, so repeated exchanges bind only
    // once.
    if (pDX->Failed() || rControl.GetSafeHwnd() != nullptr) return;
    if (QWidget* control = pDX->PrepareCtrl(nIDC)) rControl.Attach(control, false);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->Failed()) return;
    QWidget* control = pDX->PrepareEditCtrl(nIDC);
    if (control == nullptr) return;
    if (pDX->m_bSaveAndValidate)
        value = CString(AfxGetWidgetText(control));
    else
        AfxSetWidgetText(control, value.str());
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->Failed()) return;
    QWidget* control = pDX->PrepareEditCtrl(nIDC);
    if (control == nullptr) return;
    if (!pDX->m_bSaveAndValidate) {
        AfxSetWidgetText(control, std::to_string(value));
        return;
    }
    int parsed = 0;
    // The member keeps its old value when parsing fails.
    if (!ParseInt(AfxGetWidgetText(control), parsed)) {
        AfxMessageBox(kParseIntMessage, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
        return;
    }
    value = parsed;
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    // The check is made only when saving. Fail focuses whichever control the preceding DDX
    // prepared.
    if (pDX->Failed() || !pDX->m_bSaveAndValidate) return;
    if (value >= minVal && value <= maxVal) return;
    const std::string message =
        Substitute(kIntRangeMessage, std::to_string(minVal), std::to_string(maxVal));
    AfxMessageBox(AfxUiText::FromCp1252(message), MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}
