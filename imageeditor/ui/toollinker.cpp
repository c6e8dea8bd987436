/*
 * Turns mouse strokes into changes of a list of link areas. While a link is being added, execute
 * previews the area as a dashed frame; for the other tasks it returns an invalid piece. finish
 * does the work in a fixed order: find the area under the release point, ask for the link and
 * title, then change the list. Leaving early at any of these steps leaves the list untouched.
 */
#include "toollinker.h"

#include "addlinkdialog.h"
#include "imageeditortranslator.h"
#include "linkerwidget.h"

#include <QDebug>
#include <QInputDialog>

namespace {

// Widens a side shorter than 20 pixels to 20, centred on its middle.
void widen(int *low, int *high)
{
    // Both ends are inclusive, so 5 to 8 is 4 pixels long. Its middle is 6, and the result runs
    // from -4 to 15, which is 20 pixels.
    if (*high - *low + 1 >= 20)
        return;
    const int middle = (*low + *high) / 2;
    *low = middle - 10;
    *high = middle + 9;
}

} // namespace

ToolLinker::ToolLinker(const QList<ILinkSelector *> &selectors, ToolSettings *settings,
                       QObject *parent)
    : CommandTool(settings, parent), m_selectors(selectors)
{
}

QString ToolLinker::id() const
{
    return QStringLiteral("кзлиЙы");
}

QString ToolLinker::name() const
{
    return ImageEditorTranslator::text("ToolLinker", "Linker");
}

QWidget *ToolLinker::attributesWidget(QWidget *parent)
{
    auto *widget = new LinkerWidget(parent);
    connect(widget, &LinkerWidget::changeLinkerTask, this, &ToolLinker::onChangeLinkerTask);
    // What the user sees selected is what a drag does.
    m_task = widget->task();
    return widget;
}

ImagePiece ToolLinker::execute(QPoint &start, QPoint &to)
{
    // Once per stroke, not once per mouse move.
    const bool log = !m_strokeLogged;
    m_strokeLogged = true;
    if (log)
        qDebug() << "ImagePiece ToolLinker::execute: start";
    // Editing and deleting pick an existing area, so there is no frame to preview.
    if (m_task != AddLink)
        return ImagePiece();
    if (log)
        qDebug() << "ImagePiece ToolLinker::execute: start2";
    ImagePiece piece;
    QPainter painter(&piece.picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(Qt::blue), 3, Qt::DashLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRect(start.x(), start.y(), to.x() - start.x(), to.y() - start.y()));
    painter.end();
    piece.valid = true;
    if (log)
        qDebug() << "ImagePiece ToolLinker::execute: return";
    return piece;
}

ImagePiece ToolLinker::finish(QList<ImageLink> *links, QPoint &start, QPoint &to, bool *changed)
{
    qDebug() << "ImagePiece ToolLinker::finish: start";
    // Reset ahead of the early returns, so the next stroke logs again however this one ends.
    m_strokeLogged = false;
    if (changed)
        *changed = false;
    if (!links)
        return ImagePiece();

    QString link;
    QString title;
    int found = -1;
    if (m_task == EditLink || m_task == DeleteLink) {
        // The area drawn last lies on top.
        for (int i = links->size() - 1; i >= 0; --i) {
            // Tests the release point, not the start of the stroke.
            if (links->at(i).rect.contains(to)) {
                found = i;
                break;
            }
        }
        // From here on found is a valid index for the edit and delete cases below.
        if (found < 0)
            return ImagePiece();
        link = links->at(found).link;
        title = links->at(found).title;
    }
    // Deleting asks nothing. A cancelled dialog ends the stroke before the list is touched.
    if (m_task == AddLink || m_task == EditLink) {
        if (!askLink(&link, &title))
            return ImagePiece();
    }

    switch (m_task) {
    case AddLink: {
        // A drag up or to the left puts the corners in reverse order; widen needs the low end
        // first.
        QRect area = QRect(start, to).normalized();
        int left = area.left(), right = area.right(), top = area.top(), bottom = area.bottom();
        // Each direction is widened by itself, so a long flat drag grows only in height.
        widen(&left, &right);
        widen(&top, &bottom);
        area = QRect(QPoint(left, top), QPoint(right, bottom));
        links->append(ImageLink{area, link, title, true});
        break;
    }
    case EditLink:
        (*links)[found].link = link;
        (*links)[found].title = title;
        break;
    case DeleteLink:
        links->removeAt(found);
        break;
    }
    return ImagePiece();
}

// Writes to the two outputs only once both dialogs are accepted; on false they keep their old
// values.
bool ToolLinker::askLink(QString *link, QString *title)
{
    AddLinkDialog dialog(m_selectors);
    dialog.setLink(*link);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString chosen = dialog.link();
    // An area without an address would lead nowhere.
    if (chosen.isEmpty())
        return false;
    bool ok = false;
    const QString entered = QInputDialog::getText(
        nullptr, ImageEditorTranslator::text("ToolLinker", "Link title"),
        ImageEditorTranslator::text("ToolLinker", "The link title"), QLineEdit::Normal, QString(),
        &ok);
    // ok tells a cancelled title from one left empty, and an empty title is accepted.
    if (!ok)
        return false;
    *link = chosen;
    *title = entered;
    return true;
}

void ToolLinker::onChangeLinkerTask(LinkerTask task)
{
    m_task = task;
}
