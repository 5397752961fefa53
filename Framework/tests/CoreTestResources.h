// Resources for the window core's tests: a small dialog and a small form,
// with the control kinds and styles the program's own templates use.
#pragma once

#include "AfxResources.h"

// Template and control numbers.
constexpr UINT kTestDialog = 200;
constexpr UINT kTestForm = 201;
constexpr UINT kListDialog = 202;
constexpr UINT kMissingTemplate = 299;
constexpr UINT kTestIcon = 210;

constexpr int kCountEdit = 1004;    // dialog: digits only, 0..10000
constexpr int kSizeEdit = 1005;     // dialog: digits only, 0..200
constexpr int kDialogNotes = 1006;  // dialog: multi-line edit without ES_WANTRETURN

constexpr int kDialogList = 1007;  // list dialog: list box with LBS_NOTIFY

constexpr int kFormText = 1000;  // form: multi-line editor
constexpr int kFormSave = 1001;  // form: push button
constexpr int kFormList = 1003;  // form: list box with LBS_NOTIFY

class CWnd;

// Makes the test resources the program's (idempotent).
void UseCoreTestResources();

// Gives host a new top-level widget (owned by host) holding the test form's
// controls, whose notifications go to host's message map.
void BuildTestFormInto(CWnd& host);
