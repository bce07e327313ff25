/*
 * Fills a window that is not modal with one TFileComparison: the two file names, a match or
 * mismatch picture, and notes built from the comparison's Matching and Differing type sets.
 * CompareFiles keeps the comparison in Shown and builds the notes from it. The HashCaseChanged
 * connection rebuilds the notes from Shown when the core's letter case changes, but only after a
 * first comparison has set Shown.File. Escape, pressed in the window or in one of its fields, goes
 * through FormKeyPress and closes it.
 */
#include "fCompareFiles.h"

#include "Forms.h"
#include "ui_fCompareFiles.h"

#include "GuardedConnect.h"
#include "Resources.h"
#include "uCore.h"
#include "uDigestor.h"
#include "uGuiFunctions.h"

#include <QIcon>
#include <QKeyEvent>

namespace {

// Square, centred in the picture's taller box.
constexpr QSize PictureSize(56, 56);

// Rendered for the label's own pixel ratio, so that the picture is sharp on a scaled screen too.
void SetPicture(QLabel* label, const char* resource) {
    label->setPixmap(QIcon(resource).pixmap(PictureSize, label->devicePixelRatioF()));
}

// One notes line: "* ", the type's display name, ": " and the digest.
QString HashLine(THashType type, const std::string& digest) {
    return QString::fromStdString("* " + HashTypeDisplayName(type) + ": " + digest);
}

} // namespace

TFormCompareFiles::TFormCompareFiles(const TCore& core, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormCompareFiles>()), Core(core) {
    InitResources();
    ui->setupUi(this);
    resize(481, 257);
    SetFixedDialogFrame(*this);
    setModal(false);
    // The notes keep their lines whole; a line wider than the field (an SHA512 digest) is reached
    // by scrolling sideways rather than cut off.
    ui->Memo_Notes->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Neither picture shows before the first comparison; ShowResult then makes exactly one of them
    // visible.
    ui->Image_Good->hide();
    ui->Image_Bad->hide();
    // Key presses reach the window before its controls.
    for (QWidget* control :
         {static_cast<QWidget*>(ui->Edit_FileA), static_cast<QWidget*>(ui->Edit_FileB),
          static_cast<QWidget*>(ui->Memo_Notes)})
        control->installEventFilter(this);
    // Before any comparison Shown.File is null, and CompareNotes would dereference it, so the
    // rebuild waits for a first comparison.
    GuardedConnect(&core, &TCore::HashCaseChanged, this, [](TFormCompareFiles* form) {
        if (form->Shown.File)
            form->ShowNotes();
    });
}

TFormCompareFiles::~TFormCompareFiles() = default;

void TFormCompareFiles::SetMainWindow(QWidget* mainWindow) {
    MainWindow = mainWindow;
}

namespace {

// The notes of a comparison, one line per element, the digests in the case `core` asks for.
QStringList CompareNotes(const TFileComparison& comparison, const TCore& core) {
    // Both File and Previous must be non-null here; neither is checked.
    const THashFile& fileA = *comparison.File;
    const THashFile& fileB = *comparison.Previous;
    const THashTypes matching = comparison.Matching;
    const THashTypes differing = comparison.Differing;
    const int m = CountHashTypes(matching);
    const int n = CountHashTypes(differing);
    QStringList notes;
    // With 3 matching and 1 differing type this reads "Result: 3 out of 4 hashes matched."
    notes << TFormCompareFiles::tr("Result: %1 out of %2 hashes matched.").arg(m).arg(m + n);
    if (m > 0) {
        notes << QString()
              << TFormCompareFiles::tr("Matching: %1")
                     .arg(QString::fromStdString(HashTypesToDisplayText(matching)));
        // Types are listed in enum order. Each matching type gets one line, taken from file A
        // because both files hold the same value.
        for (int t = FirstHashType; t <= LastHashType; ++t) {
            if (const auto type = static_cast<THashType>(t); InSet(matching, type))
                notes << HashLine(type, core.ApplyHashCase(fileA.Hashes.GetHash(type)));
        }
    }
    if (n > 0) {
        notes << QString()
              << TFormCompareFiles::tr("Not matching: %1")
                     .arg(QString::fromStdString(HashTypesToDisplayText(differing)));
        for (int t = FirstHashType; t <= LastHashType; ++t) {
            const auto type = static_cast<THashType>(t);
            if (InSet(differing, type)) {
                // Each differing type gets two lines, A's digest and then B's, so the two values
                // sit one above the other.
                notes << HashLine(type, core.ApplyHashCase(fileA.Hashes.GetHash(type)))
                      << HashLine(type, core.ApplyHashCase(fileB.Hashes.GetHash(type)));
            }
        }
    }
    return notes;
}

} // namespace

void TFormCompareFiles::CompareFiles(const TFileComparison& comparison) {
    ShowSecondaryWindow(*this, MainWindow);
    ui->Memo_Notes->clear();
    ui->Edit_FileA->setText(ToDisplayText(comparison.File->FileName));
    // Puts the start of a long path in view rather than its end.
    ui->Edit_FileA->setCursorPosition(0);
    ui->Edit_FileB->setText(ToDisplayText(comparison.Previous->FileName));
    ui->Edit_FileB->setCursorPosition(0);
    ShowResult(comparison.Matched);
    // Shown must be assigned before ShowNotes, which builds the notes from it.
    Shown = comparison;
    ShowNotes();
}

void TFormCompareFiles::ShowNotes() {
    ui->Memo_Notes->setPlainText(CompareNotes(Shown, Core).join('\n'));
    ui->Memo_Notes->moveCursor(QTextCursor::Start);
}

void TFormCompareFiles::ShowResult(bool matched) {
    // The pixmaps are rendered again on each comparison, at the label's pixel ratio at that
    // moment.
    SetPicture(ui->Image_Good, ":/icons/match.svg");
    SetPicture(ui->Image_Bad, ":/icons/mismatch.svg");
    ui->Image_Good->setVisible(matched);
    ui->Image_Bad->setVisible(!matched);
}

void TFormCompareFiles::FormKeyPress(QChar key) {
    if (key == QChar(27))
        close();
}

void TFormCompareFiles::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Guarded([this] { FormKeyPress(QChar(27)); });
        return;
    }
    // Every other key gets the dialog's usual handling.
    QDialog::keyPressEvent(event);
}

bool TFormCompareFiles::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Guarded([this] { FormKeyPress(QChar(27)); });
        // Consuming the event keeps the field from handling Escape itself after the window has
        // closed.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
