#pragma once
// Media files the tests write byte by byte: a WAV tone, an MJPEG AVI, Flash
// movies with frame commands and a looping GIF (Qt writes neither of the
// last two).

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>

// A mono 16-bit 440 Hz tone of that length.
QByteArray WavBytes(int ms);

// The colour of every frame AviBytes writes.
inline const QColor kFrameColour(200, 180, 60);
// An AVI of JPEG frames (MJPEG) at 10 frames a second, all of kFrameColour.
QByteArray AviBytes(int frames, int width = 32, int height = 24);

// A GetURL the movie's DoAction makes when its timeline enters Frame.
struct TFrameCall {
    int Frame;
    QByteArray Url;
    QByteArray Target;
};

struct TMovieSpec {
    int Frames = 20;
    quint16 Rate = 0x1880; // 8.8: 24.5 a second
    QSize Size{550, 400};
    QList<TFrameCall> Calls;
    quint8 Version = 8;
};

// Little-endian fields of a movie.
void PutU16(QByteArray& out, quint32 v);
void PutU32(QByteArray& out, quint32 v);
// A frame rectangle with 16-bit fields: 0, width, 0, height in twips.
QByteArray SwfRect(QSize size);

// The movie uncompressed ("FWS").
QByteArray Fws(const TMovieSpec& spec);
// The same movie with its body deflated ("CWS"); declared: the length it
// claims, 0 for the true one.
QByteArray Cws(const TMovieSpec& spec, quint32 declared = 0);

// A looping GIF of 2 x 2 frames 20 ms apart, each of one colour of the
// table: 0 red, 1 blue, 2 green, 3 black; the frames sit at the top left of
// a canvas of that size.
QByteArray AnimatedGif(const QList<int>& frameColours, QSize canvas = QSize(2, 2));
