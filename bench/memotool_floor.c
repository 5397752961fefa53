/* The floors memotool is measured against: plain C programs that write the
 * same bytes with nothing but what the job needs.
 *
 *   memotool_floor dump FILE
 *       reads the memo database whole and writes the text listing that
 *       `memotool dump FILE` writes, through an escape table into one
 *       output buffer (the file is trusted: it is the benchmark's own);
 *   memotool_floor generate COUNT SIZE SOURCE ID_LOG MEMO_LOG OUT
 *       generates the memos as `memotool generate` does (CR LF in the
 *       source read as LF, both logs written with CR LF) and saves them as
 *       the store does: an unnamed file in OUT's folder, written, synced,
 *       given a name, renamed over OUT, and the folder synced.
 *   memotool_floor create LISTING OUT
 *       reads a text listing as `memotool create LISTING OUT` does (each
 *       line's number, identifier and length read and checked, the text's
 *       escapes undone, every byte checked to be ASCII), computes each
 *       identifier from its text and saves the database as generate does
 *       (the listing is trusted to hold at most 10,000 memos).
 *
 * Linux only (O_TMPFILE, /proc/self/fd), like the benchmark that runs it.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char* ReadAll(const char* path, size_t* size) {
    FILE* file = fopen(path, "rb");
    if (file == NULL) return NULL;
    size_t capacity = 1 << 20, used = 0, got;
    char* bytes = malloc(capacity);
    while ((got = fread(bytes + used, 1, capacity - used, file)) > 0) {
        used += got;
        if (used == capacity) bytes = realloc(bytes, capacity *= 2);
    }
    fclose(file);
    *size = used;
    return bytes;
}

static int Dump(const char* path) {
    static char escape[256];
    static const char hex[] = "0123456789abcdef";
    for (int b = 0; b < 256; ++b)
        escape[b] = b >= 0x20 && b <= 0x7E ? 0 : 'x';
    escape['\r'] = 'r';
    escape['\n'] = 'n';
    escape['\t'] = 't';
    escape['\\'] = '\\';
    size_t size = 0;
    const unsigned char* file = (const unsigned char*)ReadAll(path, &size);
    if (file == NULL || size < 2) return 1;
    const int count = file[0] | file[1] << 8;
    char* out = malloc(1 << 17);
    size_t used = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char* record = file + 2 + 8 * i;
        const int id = (short)(record[0] | record[1] << 8);
        const int length = record[2] | record[3] << 8;
        const unsigned char* text =
            file + (record[4] | record[5] << 8 | record[6] << 16 | record[7] << 24);
        char* to = out + used;
        to += sprintf(to, "%d\t%d\t%d\t", i + 1, id, length);
        for (int k = 0; k < length; ++k) {
            const char e = escape[text[k]];
            if (e == 0) {
                *to++ = (char)text[k];
            } else {
                *to++ = '\\';
                *to++ = e;
                if (e == 'x') {
                    *to++ = hex[text[k] >> 4];
                    *to++ = hex[text[k] & 15];
                }
            }
        }
        *to++ = '\n';
        used = (size_t)(to - out);
        if (used >= 1 << 16) {
            if (fwrite(out, 1, used, stdout) != used) return 1;
            used = 0;
        }
    }
    return fwrite(out, 1, used, stdout) == used && fflush(stdout) == 0 ? 0 : 1;
}

static unsigned MemoId(const unsigned char* text, size_t length) {
    unsigned even = 0, odd = 0;
    for (size_t i = 0; i < length; ++i) {
        if (i % 2 == 0)
            even ^= text[i];
        else
            odd ^= text[i];
    }
    const unsigned r = (even | odd << 8) % 32749;
    return r < 151 ? r + 151 : r > 32598 ? r - 151 : r;
}

/* Appends bytes with each LF written as CR LF. */
static char* Crlf(char* to, const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (bytes[i] == '\n') *to++ = '\r';
        *to++ = bytes[i];
    }
    return to;
}

/* Saves size bytes as path: an unnamed file in its folder, written, synced,
 * given a name, renamed over path, and the folder synced. */
static int Save(const char* path, const char* database, size_t offset) {
    char* copy = strdup(path);
    const int folder = open(dirname(copy), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int fd = openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
    if (folder < 0 || fd < 0) return 1;
    if (write(fd, database, offset) != (ssize_t)offset || fsync(fd) != 0) return 1;
    char self[64], temporary[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    snprintf(temporary, sizeof temporary, ".floor-%d.tmp", (int)getpid());
    const char* name = strrchr(path, '/') ? strrchr(path, '/') + 1 : path;
    if (linkat(AT_FDCWD, self, folder, temporary, AT_SYMLINK_FOLLOW) != 0 || close(fd) != 0)
        return 1;
    if (renameat(folder, temporary, folder, name) != 0 || fsync(folder) != 0) return 1;
    return close(folder) == 0 ? 0 : 1;
}

static int Generate(char** argv) {
    const int n = atoi(argv[0]), s = atoi(argv[1]);
    size_t size = 0;
    char* raw = ReadAll(argv[2], &size);
    if (raw == NULL) return 1;
    size_t chars = 0; /* the source with CR LF read as LF */
    for (size_t i = 0; i < size; ++i) {
        if (raw[i] == '\r' && i + 1 < size && raw[i + 1] == '\n') continue;
        raw[chars++] = raw[i];
    }
    if (chars < (size_t)n * (size_t)s) return 1;
    const int ids = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int memos = open(argv[4], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (ids < 0 || memos < 0) return 1;
    char* database = malloc(2 + 8 * (size_t)n + (size_t)n * (14 + (size_t)s));
    char* memoLog = malloc((size_t)n * (2 * (14 + (size_t)s) + 4));
    char* idLog = malloc((size_t)n * 24);
    char* m = memoLog;
    char* h = idLog;
    size_t offset = 2 + 8 * (size_t)n;
    database[0] = (char)(n & 0xFF);
    database[1] = (char)(n >> 8);
    for (int i = 0; i < n; ++i) {
        char* text = database + offset;
        const int prefix = sprintf(text, "MEMO#%.4d    ", i);
        memcpy(text + prefix, raw + (size_t)i * (size_t)s, (size_t)s);
        const size_t length = (size_t)prefix + (size_t)s;
        text[length] = '\0';
        const unsigned id = MemoId((const unsigned char*)text, strlen(text));
        char* record = database + 2 + 8 * i;
        record[0] = (char)(id & 0xFF);
        record[1] = (char)(id >> 8);
        record[2] = (char)(length & 0xFF);
        record[3] = (char)(length >> 8);
        record[4] = (char)(offset & 0xFF);
        record[5] = (char)(offset >> 8 & 0xFF);
        record[6] = (char)(offset >> 16 & 0xFF);
        record[7] = 0;
        offset += length + 1;
        m = Crlf(m, text, length);
        m = Crlf(m, "\t\n", 2);
        char line[24];
        h = Crlf(h, line, (size_t)sprintf(line, "%d\t%u\n", i, id));
    }
    if (write(ids, idLog, (size_t)(h - idLog)) != h - idLog || close(ids) != 0) return 1;
    if (write(memos, memoLog, (size_t)(m - memoLog)) != m - memoLog || close(memos) != 0) return 1;

    return Save(argv[5], database, offset);
}

static int HexDigit(int c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

static int Create(const char* listingPath, const char* out) {
    static char unescape[256];
    unescape['r'] = '\r';
    unescape['n'] = '\n';
    unescape['t'] = '\t';
    unescape['\\'] = '\\';
    size_t size = 0;
    char* listing = ReadAll(listingPath, &size);
    if (listing == NULL) return 1;
    const size_t n = 10000;
    char* database = malloc(2 + 8 * n + size);
    size_t offset = 2 + 8 * n;
    int count = 0;
    const char* at = listing;
    const char* const end = listing + size;
    while (at < end) {
        const char* feed = memchr(at, '\n', (size_t)(end - at));
        const char* line_end = feed ? feed : end;
        char* field_end;
        if (strtol(at, &field_end, 10) < 1 || *field_end != '\t') return 1;
        const long id = strtol(field_end + 1, &field_end, 10);
        if (*field_end != '\t' || id < -32768 || id > 65535) return 1;
        const long length = strtol(field_end + 1, &field_end, 10);
        if (*field_end != '\t') return 1;
        const char* from = field_end + 1;
        char* text = database + offset;
        char* to = text;
        while (from < line_end) {
            unsigned char high = 0;
            while (from < line_end && *from != '\\') {
                high |= (unsigned char)*from;
                *to++ = *from++;
            }
            if (high >= 0x80) return 1;
            if (from == line_end) break;
            const char* backslash = from;
            if (backslash[1] == 'x') {
                const int hi = HexDigit(backslash[2]), lo = HexDigit(backslash[3]);
                if (hi < 0 || lo < 0) return 1;
                *to++ = (char)(hi * 16 + lo);
                from = backslash + 4;
            } else {
                if ((*to++ = unescape[(unsigned char)backslash[1]]) == 0) return 1;
                from = backslash + 2;
            }
        }
        const size_t text_length = (size_t)(to - text);
        if (text_length != (size_t)length || memchr(text, '\0', text_length) != NULL) return 1;
        *to = '\0';
        const unsigned memo_id = MemoId((const unsigned char*)text, text_length);
        char* record = database + 2 + 8 * count;
        record[0] = (char)(memo_id & 0xFF);
        record[1] = (char)(memo_id >> 8);
        record[2] = (char)(text_length & 0xFF);
        record[3] = (char)(text_length >> 8);
        record[4] = (char)(offset & 0xFF);
        record[5] = (char)(offset >> 8 & 0xFF);
        record[6] = (char)(offset >> 16 & 0xFF);
        record[7] = (char)(offset >> 24 & 0xFF);
        offset += text_length + 1;
        ++count;
        at = line_end + 1;
    }
    /* The records come first: with fewer memos than room was made for,
     * the texts move up behind them. */
    const size_t records = 2 + 8 * (size_t)count;
    const size_t texts = offset - (2 + 8 * n);
    memmove(database + records, database + 2 + 8 * n, texts);
    for (int i = 0; i < count; ++i) {
        char* record = database + 2 + 8 * i;
        const size_t moved =
            ((size_t)(unsigned char)record[4] | (size_t)(unsigned char)record[5] << 8 |
             (size_t)(unsigned char)record[6] << 16 | (size_t)(unsigned char)record[7] << 24) -
            (8 * n - 8 * (size_t)count);
        record[4] = (char)(moved & 0xFF);
        record[5] = (char)(moved >> 8 & 0xFF);
        record[6] = (char)(moved >> 16 & 0xFF);
        record[7] = (char)(moved >> 24 & 0xFF);
    }
    database[0] = (char)(count & 0xFF);
    database[1] = (char)(count >> 8);
    return Save(out, database, records + texts);
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "dump") == 0) return Dump(argv[2]);
    if (argc == 8 && strcmp(argv[1], "generate") == 0) return Generate(argv + 2);
    if (argc == 4 && strcmp(argv[1], "create") == 0) return Create(argv[2], argv[3]);
    fputs(
        "usage: memotool_floor dump FILE | generate COUNT SIZE SOURCE ID_LOG MEMO_LOG OUT | "
        "create LISTING OUT\n",
        stderr);
    return 2;
}
