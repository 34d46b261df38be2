#pragma once
// Writers of the picture and sound files the game reads, byte for byte the same on every run:
// no time stamps, no resolution fields that depend on the machine.

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

// 24 bits per pixel, bottom-up, no compression.
void WriteBmp(const QString& path, const QImage& image);
// PNG with alpha, fixed compression.
void WritePng(const QString& path, const QImage& image);
// An icon file holding each image as a 32-bit DIB with its AND mask (alpha 0 is transparent).
void WriteIco(const QString& path, const std::vector<QImage>& images);
// A GIF89a: every frame quantised to a fixed 252-colour cube, alpha below 128 transparent;
// delays in hundredths of a second; an animated file loops for ever.
void WriteGif(const QString& path, const std::vector<QImage>& frames, int delay);
// A PCM mono wave.
void WriteWave(const QString& path, int rate, int bits, const std::vector<int>& samples);

// Any other file, as given.
void WriteFile(const QString& path, const QByteArray& bytes);

// The files written so far (for the listing the generator prints).
const std::vector<QString>& WrittenFiles();
