// One real document save of the test program, for tools/fault-inject-doc-save.sh,
// which runs it under strace with one system call of the save failing.
//
//   afx_doc_save_driver SCENARIO FOLDER
//
// The settings (recent files) go where XDG_CONFIG_HOME says; the script
// points it at a folder of its own. SCENARIO is how the document comes to its save:
//   save           own.doc in FOLDER is opened, then saved (File Save);
//   save-as-new    own.doc is opened, then saved as new.doc (File Save As);
//   save-as-other  own.doc is opened, then saved as other.doc, which exists.
// The document is modified and writes a payload of 100,000 bytes ('n'), in
// pieces, so the save makes several writes.
//
// Just before the save the program looks up FOLDER/.save-begins, and just
// after it FOLDER/.save-ends (neither exists): the script finds the save's
// system calls between the two in a trace. Nothing after the save touches a
// file: the program ends at once (no exit step), so a call that fails from
// then on cannot change what the save left.
//
// Exit status: what the program told its user, checked against itself. The
// numbers are ones no runtime ends a process with on its own, so a process
// that died some other way (a library giving up with 0 or 1) never passes
// for one that reported:
//   10  the save was reported done: no message, the document not modified,
//       its path the target's;
//   11  the save was reported failed: one message naming the target, the
//       document still modified, with its path and title as before;
//   12  File Save found the file missing or read-only (a failed look at it
//       says so) and asked for a name as Save As does; the driver cancels
//       that dialog, and nothing was saved or said; path and title kept;
//   13  anything else (a failure without a message, a message without the
//       file's name, a name switched by a failed save, ...);
//   14  the save was reported done, but with one message naming the target
//       that says it may not be on the disk yet (its folder's sync after the
//       rename failed): the document not modified, its path the target's;
//    2  wrong arguments or a setup that failed.
#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "AfxModal.h"
#include "AfxRes.h"
#include "AppTestKit.h"

namespace {

constexpr int kUsage = 2;
constexpr int kSaved = 10;
constexpr int kFailedAndSaid = 11;
constexpr int kAskedForAName = 12;
constexpr int kInconsistent = 13;
constexpr int kSavedUnconfirmed = 14;

int Inconsistent(const char* what) {
    std::fprintf(stderr, "afx_doc_save_driver: %s\n", what);
    for (const AfxTest::MessageBoxRecord& shown : AfxTest::MessageBoxesShown()) {
        std::fprintf(stderr, "  message: %s\n", shown.text.c_str());
    }
    return kInconsistent;
}

// The save, and what the program told its user. run stays alive: the
// caller ends the process before it could close the window (which would
// offer the still modified document for saving again).
int Save(AppRun& run, const std::string& scenario, const std::string& folder) {
    const std::string own = folder + "/own.doc";
    std::string target;
    if (scenario == "save") {
        target = own;
    } else if (scenario == "save-as-new") {
        target = folder + "/new.doc";
    } else if (scenario == "save-as-other") {
        target = folder + "/other.doc";
    } else {
        return kUsage;
    }

    if (!run.Started()) return kUsage;
    AfxTest::AnswerNextFileDialog(own);
    run.Command(ID_FILE_OPEN);
    CDocument* doc = run.Doc();
    if (doc == nullptr || doc->GetPathName().str() != own) return kUsage;
    TestDoc::s_payload.assign(100000, 'n');
    doc->SetModifiedFlag(TRUE);
    AfxTest::ClearRecords();  // and no file dialog answer queued: Cancel
    const QString title = run.Title();

    (void)QFileInfo::exists(QString::fromStdString(folder + "/.save-begins"));
    BOOL saved = FALSE;
    if (scenario == "save") {
        saved = doc->DoFileSave();
    } else {
        AfxTest::AnswerNextFileDialog(target);
        saved = doc->DoSave(nullptr);
    }
    (void)QFileInfo::exists(QString::fromStdString(folder + "/.save-ends"));

    const auto& shown = AfxTest::MessageBoxesShown();
    if (saved) {
        if (doc->IsModified()) return Inconsistent("still modified after a save reported done");
        if (doc->GetPathName().str() != target)
            return Inconsistent("saved, but not under its new path");
        if (shown.empty()) return kSaved;
        if (shown.size() == 1 &&
            shown[0].text.find("\"" + target + "\" was saved, but it may not be on the disk") !=
                std::string::npos) {
            return kSavedUnconfirmed;
        }
        return Inconsistent("a message after a save reported done that is not the warning");
    }
    const bool kept = doc->IsModified() && doc->GetPathName().str() == own && run.Title() == title;
    if (scenario == "save" && shown.empty() && AfxTest::FileDialogsShown().size() == 1) {
        return kept ? kAskedForAName : Inconsistent("a cancelled Save As changed the document");
    }
    if (shown.size() != 1) return Inconsistent("a failed save without exactly one message");
    if (shown[0].text.find("Could not save \"" + target + "\"") == std::string::npos) {
        return Inconsistent("the message does not name the file");
    }
    if (!kept) return Inconsistent("a failed save changed the document's flag, path or title");
    return kFailedAndSaid;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: afx_doc_save_driver save|save-as-new|save-as-other FOLDER\n");
        return kUsage;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UseAppTestResources();
    AfxTest::EnableScriptedModals();
    AppRun run;
    // Ends here, without the exit step or any destructor: nothing may touch
    // a file after the save, whatever fails from now on.
    std::_Exit(Save(run, argv[1], argv[2]));
}
