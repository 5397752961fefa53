// The memo form's three heavy commands on real widgets (offscreen, the window
// shown, the event loop run after each command so that every deferred piece
// of the list's work is counted), each against a floor measured in the same
// run:
//  - Load File of 10,000 memos into the list   vs  ReadMemoFile alone, and vs
//    ReadMemoFile plus one bulk QListWidget::addItems of the same lines;
//  - Fill In Data of 10,000 memos (S = 4)       vs  a bare TestMemoRun
//    (open, prepare, generate into a table, close);
//  - opening the Fill In Data dialog (built, filled, shown and closed), on
//    its own;
//  - Delete Memo of the first of 10,000 memos   vs  the MoveMemo loop alone;
//  - the list delegate's paint of one row too wide for the list (cut, with
//    its "...")                                  vs  QFontMetrics::elidedText
//    and one drawText of the same line in the same rectangle;
//  - the peak resident memory of Load File of 10,000 memos of 32,767 bytes
//    vs  the peak of allocating the same texts, one buffer each.
// By default every benchmark repeats and the repetitions are interleaved at
// random, so the machine's load falls on measured and floor alike; the
// medians are compared. The ratios and their targets are printed at the end.
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QStringListModel>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include "BenchRatio.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AfxListLineDelegate.h"
#include "AfxModal.h"
#include "AfxResources.h"
#include "CDialog.h"
#include "CListBox.h"
#include "AfxCp1252QString.h"
#include "DrivePath.h"
#include "FillDialog.h"
#include "MemoStore.h"
#include "QuilletResources.h"
#include "QuilletView.h"
#include "TestMemoGenerator.h"
#include "TestMemoRun.h"

namespace {

constexpr int kMemos = MAX_MEMOS;
constexpr int kFillSize = 4;
constexpr std::size_t kLargeText = 32767;  // the longest text a memo file holds

// A drive C and working folder of their own: a memo file of 10,000 memos of
// 20 to 120 characters and a random source for a run of 10,000 x 4.
struct Files {
    QTemporaryDir folder;
    std::string memoFile;
    std::string largeFile;  // 10,000 memos of 32,767 bytes, made on first use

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
            for (char& c : text)
                c = static_cast<char>(printable(random));
            AppendMemo(text.c_str(), ComputeMemoId(text.c_str()), count, *table);
        }
        WriteMemoFile(memoFile.c_str(), count, *table);

        std::string characters(static_cast<std::size_t>(kMemos) * kFillSize, ' ');
        for (char& c : characters)
            c = static_cast<char>(printable(random));
        std::ofstream(RANDOM_SOURCE_FILE, std::ios::binary) << characters;
    }

    // The largest memo file the format allows, beside the memo file.
    const std::string& LargeFile() {
        if (!largeFile.empty()) return largeFile;
        auto table = std::make_unique<MemoTable>();
        int count = 0;
        std::string text(kLargeText, ' ');
        for (int i = 0; i < kMemos; ++i) {
            for (std::size_t k = 0; k < text.size(); ++k)
                text[k] = static_cast<char>('a' + (static_cast<std::size_t>(i) + k) % 26);
            AppendMemo(text.c_str(), ComputeMemoId(text.c_str()), count, *table);
        }
        const std::string path = folder.path().toStdString() + "/large.dat";
        if (WriteMemoFile(path.c_str(), count, *table)) largeFile = path;
        FreeMemoTexts(*table);
        return largeFile;
    }
};

Files& SharedFiles() {
    static Files files;
    return files;
}

// The window standing in for the program's main frame, which owns its
// dialogs (the program's CWinApp sets the same hook).
CWnd* g_mainFrame = nullptr;
CWnd* MainFrame() {
    return g_mainFrame;
}

// The form view inside a plain window, as the framework makes it.
struct Form {
    QWidget window;
    CWnd frame;
    std::unique_ptr<CQuilletView> view;

    Form() {
        frame.Attach(&window, false);
        g_mainFrame = &frame;
        AfxSetModalHooks(&MainFrame, nullptr);
        view.reset(dynamic_cast<CQuilletView*>(RUNTIME_CLASS(CQuilletView)->CreateObject()));
        view->CreateView(&frame);
        view->OnInitialUpdate();
        window.show();
        QCoreApplication::processEvents();
    }
    ~Form() {
        view.reset();
        g_mainFrame = nullptr;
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

// Runs what the event loop would run next: posted events, layout, painting.
void SettleWindow() {
    QCoreApplication::processEvents();
}

// The list lines of the memos, as Quillet shows them (40 bytes, then "...").
QStringList ListLines(const MemoTable& table, int count) {
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const char* text = GetMemoText(table, i);
        const std::size_t length = strnlen(text, CQuilletView::MEMO_LINE_LENGTH + 1u);
        QString line = Cp1252ToQString(
            std::string_view(text, std::min<std::size_t>(length, CQuilletView::MEMO_LINE_LENGTH)));
        if (length > CQuilletView::MEMO_LINE_LENGTH) line += QStringLiteral("...");
        lines.append(line);
    }
    return lines;
}

// Peak resident memory: reset the peak to the present, then read it back.
// Linux keeps the peak per process (VmHWM); writing 5 to clear_refs resets it.
bool ResetPeakMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);  // freed memory leaves, so the next peak starts from what is live
#endif
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, n, field) == 0) return std::stol(line.substr(n + 1));
    }
    return -1;
}

// What the peak grew by while work ran, in MiB.
template <typename Work>
double PeakGrowthMiB(Work work) {
    ResetPeakMemory();
    const long before = StatusKiB("VmRSS");
    work();
    return static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
}

double g_loadPeakMiB = 0;   // Load File of the large file, last measured
double g_textsPeakMiB = 0;  // the same texts allocated bare, last measured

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

// The floor of Load File: the reader and one bulk insertion of the lines
// into a plain list widget of the same form, shown.
void BM_LoadFileFloor(benchmark::State& state) {
    Files& files = SharedFiles();
    Form form;
    auto* list = new QListWidget(&form.window);
    list->setUniformItemSizes(true);
    list->setGeometry(form.view->m_memoList.GetSafeHwnd()->geometry());
    list->show();
    auto table = std::make_unique<MemoTable>();
    for (auto _ : state) {
        list->clear();
        const int count = ReadMemoFile(*table, files.memoFile.c_str());
        list->addItems(ListLines(*table, count));
        SettleWindow();
        if (list->count() != kMemos) state.SkipWithError("the floor fell short");
    }
    FreeMemoTexts(*table);
}

void BM_LoadFile(benchmark::State& state) {
    SharedFiles();
    Form form;
    for (auto _ : state) {
        form.view->OnLoadFile();
        SettleWindow();
        if (form.view->m_memoList.GetCount() != kMemos) state.SkipWithError("Load File fell short");
    }
}

// Peak memory of Load File of the largest memos against the peak of the
// texts alone, measured by turns in each iteration.
void BM_LoadFilePeakMemory(benchmark::State& state) {
    if (StatusKiB("VmHWM") < 0 || !ResetPeakMemory()) {
        state.SkipWithError("this system reports no peak memory in /proc/self");
        return;
    }
    const std::string& large = SharedFiles().LargeFile();
    if (large.empty()) {
        state.SkipWithError("the large memo file could not be written");
        return;
    }
    Form form;
    CQuilletView& view = *form.view;
    for (auto _ : state) {
        g_textsPeakMiB = PeakGrowthMiB([] {
            std::vector<std::unique_ptr<char[]>> texts(kMemos);
            for (auto& text : texts) {
                text = std::make_unique<char[]>(kLargeText + 1);
                std::memset(text.get(), 'a', kLargeText);
            }
            benchmark::DoNotOptimize(texts.data());
        });
        g_loadPeakMiB = PeakGrowthMiB([&] {
            view.m_memoCount = ReadMemoFile(view.m_memos, large.c_str());
            for (int i = 0; i < view.m_memoCount; ++i)
                view.ShowMemoLine(i);
            SettleWindow();
        });
        if (view.m_memoCount != kMemos) state.SkipWithError("the large file did not load whole");
        view.ClearMemoList();
        FreeMemoTexts(view.m_memos);
        view.ResetMemoState();
    }
    state.counters["load_MiB"] = g_loadPeakMiB;
    state.counters["texts_MiB"] = g_textsPeakMiB;
}

void BM_GenerateBare(benchmark::State& state) {
    SharedFiles();
    auto table = std::make_unique<MemoTable>();
    for (auto _ : state) {
        TestMemoRun run;
        FileStatus status = run.OpenDefaultFiles();
        if (status) status = run.Prepare({kMemos, kFillSize, 0});
        int count = 0;
        if (status) {
            FreeMemoTexts(*table);
            ResetMemoTable(*table);
            status = run.Generate(*table, count, {});
        }
        if (const FileStatus closed = run.Close(); status && !closed) status = closed;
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
        SettleWindow();
        if (form.view->m_memoCount != kMemos || !AfxTest::MessageBoxesShown().empty()) {
            state.SkipWithError("Fill In Data did not generate every memo");
            break;
        }
    }
}

// Opening the Fill In Data dialog over the form: building it from its
// template, filling its fields and showing it; the script closes it at once.
void BM_FillDialogOpen(benchmark::State& state) {
    SharedFiles();
    Form form;
    for (auto _ : state) {
        CFillDialog dialog(form.view.get());
        dialog.m_numMemos = kMemos;
        AfxTest::AnswerNextDialog([](CDialog& shown) { shown.OnCancel(); });
        if (dialog.DoModal() != IDCANCEL) {
            state.SkipWithError("the dialog did not open");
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
            MoveMemo((*table)[static_cast<std::size_t>(i) + 1],
                     (*table)[static_cast<std::size_t>(i)]);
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

// One row of a list 240 pixels wide, holding a line as Fill In Data shows
// it (40 bytes and "..."), wider than the list.
struct RowPaint {
    QString text = QStringLiteral("MEMO#0001    WqM%&@W#8jZmQ0xWWk~M@#%&W...");
    QStringListModel model{QStringList{text}};
    QListView view;
    AfxListLineDelegate delegate{0, nullptr};
    QImage image{QSize(240, 24), QImage::Format_ARGB32_Premultiplied};
    QStyleOptionViewItem option;
    RowPaint() {
        view.setModel(&model);
        view.resize(240, 100);
        option.initFrom(&view);
        option.widget = &view;
        option.rect = QRect(0, 0, 240, 20);
        option.font = view.font();
        option.state |= QStyle::State_Enabled;
    }
};

RowPaint& Row() {
    static RowPaint row;
    return row;
}

void BM_PaintRowDelegate(benchmark::State& state) {
    RowPaint& row = Row();
    const QModelIndex index = row.model.index(0);
    for (auto _ : state) {
        QPainter painter(&row.image);
        row.delegate.paint(&painter, row.option, index);
    }
}

void BM_PaintRowElidedText(benchmark::State& state) {
    RowPaint& row = Row();
    for (auto _ : state) {
        QPainter painter(&row.image);
        painter.setFont(row.option.font);
        const QString shown = QFontMetrics(row.option.font, &row.image)
                                  .elidedText(row.text, Qt::ElideRight, row.option.rect.width());
        painter.drawText(row.option.rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}

BENCHMARK(BM_PaintRowDelegate)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PaintRowElidedText)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadMemoFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFileFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GenerateBare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillInData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillDialogOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MoveMemoLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DeleteMemo)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoadFilePeakMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(2);

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // glibc moves its trim and mapping thresholds the first time a large
    // block is freed, so whether 10,000 freed memos are handed back to the
    // system (and faulted in again) depended on the random order the
    // benchmarks ran in: Load File came out faster than the reader alone in
    // one run and twice as slow in the next. Fixed thresholds give every
    // benchmark the same allocator, as a long-running program has after its
    // first large free.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AfxTest::EnableScriptedModals(true);  // the dialog is answered, never shown
    AfxSetResources(&QuilletResources());

    // Repeated and interleaved unless the command line says otherwise (a
    // later flag wins over these).
    char repeat[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args = {argv[0], repeat, interleave, aggregates};
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    int count = static_cast<int>(args.size());

    return RunWithRatios(count, args.data(), [](const RatioReporter& reporter) {
        reporter.PrintRatio("Load File of 10000 memos / ReadMemoFile", "BM_LoadFile",
                            "BM_ReadMemoFile");
        reporter.PrintRatio("Load File of 10000 memos / ReadMemoFile + bulk addItems",
                            "BM_LoadFile", "BM_LoadFileFloor", 1.2);
        reporter.PrintRatio("Fill In Data of 10000 memos (S=4) / bare TestMemoRun", "BM_FillInData",
                            "BM_GenerateBare", 1.3);
        reporter.PrintRatio("paint of one cut row: list delegate / elidedText + drawText",
                            "BM_PaintRowDelegate", "BM_PaintRowElidedText", 1.1);
        reporter.PrintRatio("Delete Memo of the first of 10000 / MoveMemo loop", "BM_DeleteMemo",
                            "BM_MoveMemoLoop");
        if (g_textsPeakMiB > 0) {
            const double ratio = g_loadPeakMiB / g_textsPeakMiB;
            std::printf(
                "Peak memory of Load File of 10000 x 32767 B (%.0f MiB) / the texts "
                "(%.0f MiB): ratio %.2f (target <= 1.15) %s\n",
                g_loadPeakMiB, g_textsPeakMiB, ratio, ratio <= 1.15 ? "ok" : "OVER TARGET");
        }
    });
}
