// The memo save under test for tools/kill-loop-memo-save.sh.
//
//   memo_save_driver save  <path>   fills 10,000 memos of 213 bytes and saves
//                                   them to <path> over and over, until killed
//   memo_save_driver check <path>   exit 0 when <path> reads back whole:
//                                   10,000 memos or the file's first version
//
// Only the store's public functions (MemoStore.h) are used, so the same
// driver builds against any version of the store.
#include "MemoStore.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: memo_save_driver save|check <path>\n");
        return 2;
    }
    const std::string mode = argv[1];
    auto table = std::make_unique<MemoTable>();
    if (mode == "check") {
        FileStatus diagnosis;
        const int count = ReadMemoFile(*table, argv[2], diagnosis);
        if (!diagnosis || count != MAX_MEMOS) {
            std::fprintf(stderr, "memo_save_driver: %s: %d memos: %s\n", argv[2], count,
                         diagnosis.message.c_str());
            return 1;
        }
        return 0;
    }
    int count = 0;
    std::string text(213, 'x');
    for (int i = 0; i < MAX_MEMOS; ++i) {
        std::snprintf(text.data(), 10, "MEMO#%.4d", i);
        text[9] = ' ';
        AppendMemo(text.c_str(), ComputeMemoId(text.c_str()), count, *table);
    }
    for (;;) {
        if (!WriteMemoFile(argv[2], count, *table)) {
            return 1;
        }
    }
}
