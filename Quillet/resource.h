// Quillet's resource and control numbers.
#pragma once

#define IDD_ABOUTBOX 100
#define IDD_QUILLET_FORM 101
#define IDR_MAINFRAME 128
#define IDR_QUILLETTYPE 129
#define IDD_FILL_DIALOG 130

// The form's controls
#define IDC_MEMO_TEXT 1000
#define IDC_SAVE_MEMO 1001
#define IDC_STOP 1002
#define IDC_MEMO_LIST 1003
#define IDC_DELETE_MEMO 1004
#define IDC_SAVE_FILE 1005
#define IDC_LOAD_FILE 1006
#define IDC_FILL_IN_DATA 1007

// The Fill In Data dialog's fields
#define IDC_MEMO_COUNT 1004
#define IDC_MEMO_SIZE 1005
#define IDC_DIFFERENCES 1006
