// Quillet as a whole inside the test process: a fixture that gives each test
// its own drive C (with the handheld user's folder), working folder and
// profile, and QuilletRun, one start of the program with a command line, from
// a fresh CQuilletApp through InitInstance to the exit step. Dialogs and
// message boxes are scripted (afx_test_main), so nothing ever blocks.
#pragma once

#include <QString>
#include <QStringList>
#include "QuilletSandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AfxAppRun.h"
#include "AfxProfile.h"
#include "AfxTypes.h"

class CMainFrame;
class CQuilletApp;
class CQuilletDoc;
class CQuilletView;
class QAction;
class AfxListBox;
class QMainWindow;
class QMenu;
class QPlainTextEdit;

// One run of the program (see AfxAppRun), with typed access to Quillet's
// frame, view and document, and the form's controls.
class QuilletRun : public AfxAppRun {
public:
    explicit QuilletRun(const std::vector<std::string>& args = {});

    CQuilletApp& App() const;
    // The main frame, view and document; null when there is no main window.
    CMainFrame* Frame() const;
    CQuilletView* View() const;
    CQuilletDoc* Doc() const;
    // Makes the main window the active window (so its keys work); false
    // when it did not become active.
    bool Activate() const;

    // Opens popup as a user does, which brings its items' states up to date,
    // and returns its items (separators included).
    QList<QAction*> OpenMenu(const QString& title) const;

    // The form's memo list and editor. Lent.
    AfxListBox* List() const;
    QPlainTextEdit* Editor() const;
    // The memo texts in the view's table, slots 0..count-1.
    std::vector<std::string> Memos() const;
    // Stores each text as a new memo, as Save Memo does.
    void AddMemos(const std::vector<std::string>& texts) const;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Quillet's profile (the INI file that stands for its registry key).
    static AfxProfileName Profile();
    static QString ProfileFile();
    // Removes the profile entirely.
    static void RemoveProfile();
    // The recent-file entries in the profile, File1 first, up to the first
    // missing one.
    static QStringList ProfileRecentFiles();

    // A file called name in the working folder holding bytes; returns its
    // absolute path. TestPath only makes the path.
    std::string MakeFile(const std::string& name, const std::string& bytes = std::string()) const;
    std::string TestPath(const std::string& name) const;
    // The memo database file, written with these texts.
    static void WriteMemoDatabase(const std::vector<std::string>& texts);
    // A file's bytes, or "<missing>".
    static std::string ReadBytes(const std::string& path);

    // Texts of the message boxes shown since SetUp.
    static std::vector<std::string> Messages();

    QuilletSandbox sandbox_;
    QString pdf_;  // where the test PDF printer writes
};

// The test name of a case of a parameterised test: its `name` member.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}
