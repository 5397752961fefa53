// The memo form view on real widgets (offscreen), inside a plain main window
// with no frame of the framework around it, and a fresh drive C and working
// folder for each test. Helpers drive the form the way a tester does (typing,
// clicking lines and buttons through QTest) and read back the view's state.
#pragma once

#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CWnd.h"
#include "QuilletSandbox.h"
#include "QuilletView.h"

class AfxListBox;
class QPlainTextEdit;

class QuilletViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CQuilletView& View() const { return *view_; }

    // ---- The form's controls ------------------------------------------------
    QWidget* Control(int id) const;
    AfxListBox* List() const;
    QPlainTextEdit* Editor() const;
    // A QTest mouse click on button id (Save Memo, Delete Memo, ...).
    void Click(int id);
    // A QTest mouse click on list line index.
    void ClickLine(int index);
    // Empties the editor and types text into it with QTest; "\n" presses Enter.
    void Type(const std::string& text);
    // The editor's text as bytes.
    std::string EditorText() const;
    // Every list line, as bytes.
    std::vector<std::string> Lines() const;

    // ---- The memo table -----------------------------------------------------
    // Slot k's text ("" for an empty slot: check HasText to tell them apart).
    std::string SlotText(int k) const;
    bool HasText(int k) const;
    int SlotId(int k) const;
    // Every memo's text, slots 0..count-1.
    std::vector<std::string> Memos() const;
    // Saves each text as a new memo (editor text, then Save Memo).
    void SaveMemos(const std::vector<std::string>& texts);

    // ---- Files --------------------------------------------------------------
    // The memo database file on this system.
    static std::string MemoFile();
    // name in the working folder (where "random.dat" is looked for).
    std::string WorkFile(const std::string& name) const;
    // A file of the drive C folder, e.g. "hashout.tst".
    std::string DriveCFile(const std::string& name) const;
    static void WriteBytes(const std::string& path, const std::string& bytes);
    // The whole file, or "<missing>" when it cannot be opened.
    static std::string ReadBytes(const std::string& path);

    // Texts of the message boxes shown since SetUp.
    static std::vector<std::string> Messages();

    QuilletSandbox sandbox_;
    QMainWindow window_;
    CWnd frame_;
    std::unique_ptr<CQuilletView> view_;
};
