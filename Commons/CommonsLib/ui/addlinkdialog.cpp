/*
 * Builds a tabbed dialog from a list of link selectors and closes it only with a link that one of
 * them resolves. Each selector supplies the widget for its tab; OK and the widgets' own accept
 * signal both lead to onOkBtnClicked(). After acceptance the caller reads the result with link(),
 * which asks the current tab.
 */
#include "addlinkdialog.h"

#include "commonstranslator.h"
#include "ilinkselector.h"
#include "ilinkselectorwidget.h"
#include "statepixmaps.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QTabWidget>
#include <QVBoxLayout>

AddLinkDialog::AddLinkDialog(const QList<ILinkSelector *> &selectors, QWidget *parent)
    : QDialog(parent), m_selectors(selectors)
{
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(tr("Select link from one of sources or enter manually"));
    setProperty("styleExDialog", true);

    m_tabs = new QTabWidget(this);
    m_tabs->setIconSize(QSize(16, 16));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &AddLinkDialog::onOkBtnClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Selectors, widgets and tabs are filled in step, so one index serves all three. setLink() and
    // onOkBtnClicked() depend on this; a skipped or moved tab would pair a link with the wrong
    // widget.
    for (ILinkSelector *selector : qAsConst(m_selectors)) {
        ILinkSelectorWidget *widget = selector->createWidget(m_tabs);
        const int index = m_tabs->addTab(widget, selector->icon().toIcon(), selector->shortName());
        m_tabs->setTabToolTip(index, selector->title());
        m_widgets << widget;
        connect(widget, &ILinkSelectorWidget::accept, this, &AddLinkDialog::onOkBtnClicked);
    }
    if (!m_selectors.isEmpty())
        m_tabs->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

QString AddLinkDialog::link()
{
    // Without tabs the current index is -1, for which value() gives a null pointer.
    ILinkSelectorWidget *widget = m_widgets.value(m_tabs->currentIndex());
    return widget ? widget->link() : QString();
}

void AddLinkDialog::setLink(const QString &link)
{
    for (int i = 0; i < m_selectors.size(); ++i) {
        if (m_selectors.at(i)->acceptsLink(link)) {
            m_tabs->setCurrentIndex(i);
            m_widgets.at(i)->setLink(link);
            return;
        }
    }
}

void AddLinkDialog::onOkBtnClicked()
{
    QString text = link();
    const QString title = CommonsTranslator::text("AddLinkDialog", "Warning!");
    // Both warnings return without accept(), so the dialog stays open with the input in place.
    if (text.isEmpty()) {
        QMessageBox::warning(this, title, CommonsTranslator::text("AddLinkDialog", "Empty url!"),
                             QMessageBox::Ok);
        return;
    }
    int index = -1;
    if (!ILinkSelector::resolve(m_selectors, text, &index)) {
        QMessageBox::warning(this, title,
                             CommonsTranslator::text("AddLinkDialog", "Invalid url entered"),
                             QMessageBox::Ok);
        return;
    }
    // The resolving selector need not be the one whose tab was used. If a link entered on tab 0
    // resolves to index 2, widget 2 receives it and tab 2 becomes current, so that link() reads
    // the accepted text after the dialog closes.
    m_widgets.at(index)->setLink(text);
    m_tabs->setCurrentIndex(index);
    accept();
}
