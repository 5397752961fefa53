/* The floor Defshift's same-width change is measured against: a program that
 * does nothing but write the new bytes at their offset and wait for them to
 * reach the disk, as the change in place must.
 *
 *   defshift_floor <file> <offset> <bytes>
 */
#define _FILE_OFFSET_BITS 64
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const int fd = open(argv[1], O_WRONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    const size_t n = strlen(argv[3]);
    const off_t offset = (off_t)strtoll(argv[2], NULL, 10);
    if (pwrite(fd, argv[3], n, offset) != (ssize_t)n) return 1;
    if (fdatasync(fd) != 0) return 1;
    return close(fd) == 0 ? 0 : 1;
}
