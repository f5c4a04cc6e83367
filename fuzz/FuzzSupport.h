#pragma once
// What every harness shares: one headless application made before the first
// input, the seams to the user and the system replaced by their recording
// doubles (no message box, shell, file dialog or modal run ever waits), and
// a temporary program folder (or the one VELMORA_FUZZ_HOME names) that is also
// the current folder.

#include "tools/packdat/PackWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace Fuzz {

// Called from LLVMFuzzerInitialize.
void Initialize(int* argc, char*** argv);

// The program folder, with a trailing "/".
QString Folder();
// Writes a file of the program folder and returns its path.
QString WriteFile(const QString& relative, const QByteArray& bytes);
// Packs the entries into the program folder's "interface.dat" and returns its path.
QString WriteArchive(const QList<TPackEntry>& entries);

// Forgets what the doubles recorded, so a long run does not grow; also runs
// the deletions and events an input left behind.
void EndInput();

QByteArray Bytes(const uint8_t* data, size_t size);

// A broken property: prints what and aborts, which libFuzzer reports as a
// crash with its input.
[[noreturn]] void Fail(const char* what);

} // namespace Fuzz
