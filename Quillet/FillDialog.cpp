/*
 * Dialog that moves three integers between edit controls and members, checking each against fixed
 * bounds.
 */
#include "FillDialog.h"

#include "CDataExchange.h"
#include "TestMemoGenerator.h"

BEGIN_MESSAGE_MAP(CFillDialog, CDialog)
END_MESSAGE_MAP()

CFillDialog::CFillDialog(CWnd* pParent)
    : CDialog(IDD_FILL_DIALOG, pParent), m_numMemos(0), m_memoSize(0), m_numDiffs(0) {}

CFillDialog::~CFillDialog() = default;

void CFillDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MEMO_COUNT, m_numMemos);
    // Each range check must follow its own DDX_Text, so that a failed check reports against the
    // control just read.
    DDV_MinMaxInt(pDX, m_numMemos, MIN_NUM_MEMOS, MAX_NUM_MEMOS);
    DDX_Text(pDX, IDC_MEMO_SIZE, m_memoSize);
    DDV_MinMaxInt(pDX, m_memoSize, MIN_MEMO_SIZE, MAX_MEMO_SIZE);
    DDX_Text(pDX, IDC_DIFFERENCES, m_numDiffs);
    DDV_MinMaxInt(pDX, m_numDiffs, MIN_NUM_DIFFS, MAX_NUM_DIFFS);
}
