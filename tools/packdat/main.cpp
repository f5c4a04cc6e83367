// packdat SOURCE_FOLDER OUTPUT_FILE: packs a program's interface folder into
// the archive the program reads.

#include "tools/packdat/PackWriter.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: packdat SOURCE_FOLDER OUTPUT_FILE\n");
        return 2;
    }
    QString error;
    if (!PackFolder(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), &error)) {
        std::fprintf(stderr, "packdat: %s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}
