// Compares the generator's output with the committed assets (see AssetComparison.h for the
// tolerance). The folders the generator writes into hold nothing else. Run:
// junqi_assetcompare <listing> <generated-folder> <source-folder>, the listing being the
// generator's output (one file per line, relative to both folders). Exits 1 on any difference.

#include "AssetComparison.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <cstdio>

namespace {

// Returns false only when the file cannot be opened; an empty file counts as read, with no bytes.
bool ReadWhole(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

} // namespace

// Status 2 means that the comparison could not start, 1 that something differs, 0 that all listed
// files match or are within the tolerance.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <listing> <generated-folder> <source-folder>\n", argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv); // the GIF reader is a plugin
    const QString generatedFolder = QString::fromLocal8Bit(argv[2]);
    const QString sourceFolder = QString::fromLocal8Bit(argv[3]);
    QByteArray listing;
    if (!ReadWhole(QString::fromLocal8Bit(argv[1]), listing)) {
        std::fprintf(stderr, "cannot read the listing %s\n", argv[1]);
        return 2;
    }
    QStringList files;
    // The listing ends in a newline, which leaves an empty last piece after the split.
    for (const QByteArray& line : listing.split('\n'))
        if (!line.isEmpty())
            files.append(QString::fromUtf8(line));
    // An empty listing would otherwise compare nothing and pass with status 0.
    if (files.isEmpty()) {
        std::fprintf(stderr, "the generator listed no files\n");
        return 2;
    }

    int status = 0;
    const QSet<QString> listed(files.begin(), files.end());
    QSet<QString> folders;
    // A set, so that a folder holding many files is scanned once: "res/icons/127.ico" adds
    // "res/icons".
    for (const QString& file : files)
        folders.insert(QFileInfo(file).path());
    for (const QString& folder : folders) {
        const QDir committed(sourceFolder + "/" + folder);
        // Looks for files without a listing entry, hidden ones included. Subfolders are not
        // entered; one is checked only if a listed file lies directly in it.
        for (const QString& entry : committed.entryList(QDir::Files | QDir::Hidden)) {
            const QString file = folder + "/" + entry;
            if (!listed.contains(file)) {
                std::printf("not made by the generator: %s\n", qPrintable(file));
                status = 1;
            }
        }
    }
    // A missing file sets the status and the loop goes on, so one run reports all the differences.
    for (const QString& file : files) {
        QByteArray generated;
        QByteArray committed;
        if (!ReadWhole(generatedFolder + "/" + file, generated)) {
            std::printf("listed but not generated: %s\n", qPrintable(file));
            status = 1;
            continue;
        }
        if (!ReadWhole(sourceFolder + "/" + file, committed)) {
            std::printf("not committed: %s\n", qPrintable(file));
            status = 1;
            continue;
        }
        const AssetComparison comparison = CompareAsset(file, generated, committed);
        // An empty difference text means accepted. Pixels that differ within the tolerance are
        // reported but leave the status alone.
        if (!comparison.difference.empty()) {
            std::printf("differs from the generator's output: %s: %s\n", qPrintable(file),
                        comparison.difference.c_str());
            status = 1;
        } else if (comparison.differingPixels > 0) {
            std::printf("within the tolerance: %s (%ld of %ld pixels differ)\n", qPrintable(file),
                        comparison.differingPixels, comparison.pixelCount);
        }
    }
    // Counts the listed files, including those that were missing on either side.
    std::printf("%lld files compared\n", static_cast<long long>(files.size()));
    return status;
}
