// Build tool of the installation check: prints the MIME type Qt's database gives each file, and
// the types that type is a kind of, as a program built on Qt sees them.
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    const QMimeDatabase database;
    for (int index = 1; index < argc; ++index) {
        const QMimeType type = database.mimeTypeForFile(QString::fromLocal8Bit(argv[index]));
        std::printf("%s %s\n", type.name().toUtf8().constData(),
                    type.allAncestors().join(',').toUtf8().constData());
    }
    return 0;
}
