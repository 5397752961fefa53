// The memo form's three heavy commands on real widgets (offscreen), each
// against the bare store operation under it, measured in the same run:
//  - Load File of 10,000 memos into the list   vs  ReadMemoFile alone;
//  - Fill In Data of 10,000 memos (S = 4)       vs  a bare TestMemoRun
//    (open, prepare, generate into a table, close);
//  - Delete Memo of the first of 10,000 memos   vs  the MoveMemo loop alone.
// The ratios are printed at the end.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "BenchRatio.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AfxModal.h"
#include "AfxResources.h"
#include "CDialog.h"
#include "CListBox.h"
#include "DrivePath.h"
#include "MemoStore.h"
#include "QuilletResources.h"
#include "QuilletView.h"
#include "TestMemoGenerator.h"
#include "TestMemoRun.h"

namespace {

constexpr int kMemos = MAX_MEMOS;
constexpr int kFillSize = 4;

// A drive C and working folder of their own: a memo file of 10,000 memos of
// 20 to 120 characters and a random source for a run of 10,000 x 4.
struct Files {
    QTemporaryDir folder;
    std::string memoFile;

    Files() {
        const QString driveC = folder.path() + "/drive_c";
        QDir().mkpath(driveC + "/Palm/UserA/ostrel");
        qputenv("QUILLET_DRIVE_C", driveC.toLocal8Bit());
        QDir::setCurrent(folder.path());
        memoFile = MemoFilePath();

        std::mt19937 random(7);
        std::uniform_int_distribution<int> printable(32, 126);
        std::uniform_int_distribution<int> length(20, 120);
        auto table = std::make_unique<MemoTable>();
        int count = 0;
        for (int i = 0; i < kMemos; ++i) {
            std::string text(static_cast<std::size_t>(length(random)), ' ');
            for (char& c : text) c = static_cast<char>(printable(random));
            AppendMemo(text.c_str(), ComputeMemoId(text.c_str()), count, *table);
        }
        WriteMemoFile(memoFile.c_str(), count, *table);

        std::string characters(static_cast<std::size_t>(kMemos) * kFillSize, ' ');
        for (char& c : characters) c = static_cast<char>(printable(random));
        std::ofstream(RANDOM_SOURCE_FILE, std::ios::binary) << characters;
    }
};

Files& SharedFiles() {
    static Files files;
    return files;
}

// The form view inside a plain window, as the framework makes it.
struct Form {
    QWidget window;
    CWnd frame;
    std::unique_ptr<CQuilletView> view;

    Form() {
        frame.Attach(&window, false);
        view.reset(dynamic_cast<CQuilletView*>(RUNTIME_CLASS(CQuilletView)->CreateObject()));
        view->CreateView(&frame);
        view->OnInitialUpdate();
    }
    ~Form() {
        view.reset();
        frame.Detach();
    }
};

// Puts a memo back in front of the others after a delete, as slot 0 and as
// list line 0 (list may be null for a bare table).
void RestoreFirst(MemoTable& table, int& count, const std::string& text, CListBox* list) {
    for (int i = count; i > 0; --i) {
        MoveMemo(table[static_cast<std::size_t>(i) - 1], table[static_cast<std::size_t>(i)]);
    }
    int first = 0;
    AppendMemo(text.c_str(), ComputeMemoId(text.c_str()), first, table);
    ++count;
    if (list) list->InsertString(0, text.substr(0, CQuilletView::MEMO_LINE_LENGTH).c_str());
}

void BM_ReadMemoFile(benchmark::State& state) {
    Files& files = SharedFiles();
    auto table = std::make_unique<MemoTable>();
    for (auto _ : state) {
        const int count = ReadMemoFile(*table, files.memoFile.c_str());
        if (count != kMemos) state.SkipWithError("the memo file did not read whole");
        benchmark::DoNotOptimize(count);
    }
    FreeMemoTexts(*table);
}

void BM_LoadFile(benchmark::State& state) {
    SharedFiles();
    Form form;
    for (auto _ : state) {
        form.view->OnLoadFile();
        if (form.view->m_memoList.GetCount() != kMemos) state.SkipWithError("Load File fell short");
    }
}

void BM_GenerateBare(benchmark::State& state) {
    SharedFiles();
    auto table = std::make_unique<MemoTable>();
    for (auto _ : state) {
        TestMemoRun run;
        MemoStatus status = run.OpenDefaultFiles();
        if (status) status = run.Prepare({kMemos, kFillSize, 0});
        int count = 0;
        if (status) {
            FreeMemoTexts(*table);
            ResetMemoTable(*table);
            status = run.Generate(*table, count, {});
        }
        if (const MemoStatus closed = run.Close(); status && !closed) status = closed;
        if (!status || count != kMemos) {
            state.SkipWithError("the bare run failed");
            break;
        }
    }
    FreeMemoTexts(*table);
}

void BM_FillInData(benchmark::State& state) {
    SharedFiles();
    Form form;
    for (auto _ : state) {
        AfxTest::AnswerNextDialog([](CDialog& dialog) {
            dialog.GetDlgItem(IDC_MEMO_COUNT)->SetWindowText(std::to_string(kMemos).c_str());
            dialog.GetDlgItem(IDC_MEMO_SIZE)->SetWindowText(std::to_string(kFillSize).c_str());
            dialog.GetDlgItem(IDC_DIFFERENCES)->SetWindowText("0");
            dialog.OnOK();
        });
        form.view->OnFillInData();
        if (form.view->m_memoCount != kMemos || !AfxTest::MessageBoxesShown().empty()) {
            state.SkipWithError("Fill In Data did not generate every memo");
            break;
        }
    }
}

void BM_MoveMemoLoop(benchmark::State& state) {
    Files& files = SharedFiles();
    auto table = std::make_unique<MemoTable>();
    int count = ReadMemoFile(*table, files.memoFile.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        const std::string first = GetMemoText(*table, 0);
        state.ResumeTiming();
        for (int i = 0; i <= count - 2; ++i) {
            MoveMemo((*table)[static_cast<std::size_t>(i) + 1], (*table)[static_cast<std::size_t>(i)]);
        }
        --count;
        state.PauseTiming();
        RestoreFirst(*table, count, first, nullptr);
        state.ResumeTiming();
    }
    FreeMemoTexts(*table);
}

void BM_DeleteMemo(benchmark::State& state) {
    SharedFiles();
    Form form;
    CQuilletView& view = *form.view;
    view.OnLoadFile();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string first = GetMemoText(view.m_memos, 0);
        view.SelectMemo(0);
        state.ResumeTiming();
        view.DeleteMemo();
        state.PauseTiming();
        if (view.m_memoCount != kMemos - 1) state.SkipWithError("Delete Memo removed nothing");
        RestoreFirst(view.m_memos, view.m_memoCount, first, &view.m_memoList);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ReadMemoFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GenerateBare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillInData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MoveMemoLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DeleteMemo)->Unit(benchmark::kMicrosecond)->UseRealTime();


}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AfxTest::EnableScriptedModals(true);   // the dialog is answered, never shown
    AfxSetResources(&QuilletResources());

    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.PrintRatio("Load File of 10000 memos / ReadMemoFile", "BM_LoadFile",
                            "BM_ReadMemoFile");
        reporter.PrintRatio("Fill In Data of 10000 memos (S=4) / bare TestMemoRun",
                            "BM_FillInData", "BM_GenerateBare");
        reporter.PrintRatio("Delete Memo of the first of 10000 / MoveMemo loop", "BM_DeleteMemo",
                            "BM_MoveMemoLoop");
    });
}
