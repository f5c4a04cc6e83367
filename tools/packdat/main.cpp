// packdat SOURCE_FOLDER... OUTPUT_FILE: packs a program's interface folder
// (and the shared ones after it) into the archive the program reads.

#include "tools/packdat/PackWriter.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: packdat SOURCE_FOLDER... OUTPUT_FILE\n");
        return 2;
    }
    QStringList folders;
    for (int i = 1; i < argc - 1; ++i)
        folders << QString::fromLocal8Bit(argv[i]);
    QString error;
    if (!PackFolders(folders, QString::fromLocal8Bit(argv[argc - 1]), &error)) {
        std::fprintf(stderr, "packdat: %s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}
