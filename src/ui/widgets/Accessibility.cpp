#include "Accessibility.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace hv {

namespace {

bool isInput(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QAbstractSlider*>(w);
}

// A label that reads as a caption: text, no picture, no buddy yet.
QLabel* caption(QLayoutItem* item) {
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    if (!label || label->buddy() || label->text().trimmed().isEmpty())
        return nullptr;
    return label;
}

// The input an item holds: the widget itself, or the first widget of a
// nested layout (a text box followed by its "..." button).
QWidget* inputOf(QLayoutItem* item) {
    if (!item)
        return nullptr;
    if (QWidget* w = item->widget())
        return isInput(w) ? w : nullptr;
    if (QLayout* inner = item->layout())
        for (int i = 0; i < inner->count(); ++i)
            if (QWidget* w = inner->itemAt(i)->widget())
                return isInput(w) ? w : nullptr;
    return nullptr;
}

struct Linker {
    QSet<const QWidget*> labelled;

    void link(QLabel* label, QWidget* input) {
        if (!label || !input || labelled.contains(input) || !input->accessibleName().isEmpty())
            return;
        // Qt finds a buddy's caption among the input's siblings only.
        if (label->parentWidget() != input->parentWidget())
            return;
        label->setBuddy(input);
        labelled.insert(input);
    }

    void grid(QGridLayout* g) {
        // Captions to the left first, so a value shown above an input never
        // takes the input from its own caption.
        for (const bool below : {false, true})
            for (int i = 0; i < g->count(); ++i) {
                QLabel* label = caption(g->itemAt(i));
                if (!label)
                    continue;
                int row, column, rows, columns;
                g->getItemPosition(i, &row, &column, &rows, &columns);
                QLayoutItem* right = g->itemAtPosition(row, column + columns);
                if (!below && right)
                    link(label, inputOf(right));
                else if (below && !right)
                    link(label, inputOf(g->itemAtPosition(row + rows, column)));
            }
    }

    void box(QBoxLayout* b) {
        for (int i = 0; i + 1 < b->count(); ++i)
            if (QLabel* label = caption(b->itemAt(i)))
                link(label, inputOf(b->itemAt(i + 1)));
    }

    void form(QFormLayout* f) {
        for (int row = 0; row < f->rowCount(); ++row)
            link(caption(f->itemAt(row, QFormLayout::LabelRole)),
                 inputOf(f->itemAt(row, QFormLayout::FieldRole)));
    }
};

// A text label as a screen reader meets it: its own text, even when empty.
// Qt's own reads an empty label (a value not filled in) by the title of the
// group box it stands in, and relates every label to that box as its caption.
class TextLabel : public QAccessibleWidget {
public:
    explicit TextLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        QString text = label()->text();
        if (label()->textFormat() == Qt::RichText ||
            (label()->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument rich;
            rich.setHtml(text);
            text = rich.toPlainText();
        }
        if (label()->buddy())
            text = withoutMnemonic(text);
        return text;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        found.removeIf([](const QPair<QAccessibleInterface*, QAccessible::Relation>& r) {
            return r.second == QAccessible::Label && r.first &&
                   qobject_cast<QGroupBox*>(r.first->object());
        });
        if ((match & QAccessible::Labelled) && label()->buddy())
            if (QAccessibleInterface* input =
                    QAccessible::queryAccessibleInterface(label()->buddy()))
                found.append({input, QAccessible::Labelled});
        return found;
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
    static QString withoutMnemonic(const QString& text) {
        QString plain;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
                ++i;  // "&x" reads "x", "&&" reads "&"
            plain += text.at(i);
        }
        return plain;
    }
};

QAccessibleInterface* textLabels(const QString& className, QObject* object) {
    auto* label = className == QLatin1String("QLabel") ? qobject_cast<QLabel*>(object) : nullptr;
    // Pictures and animations keep Qt's own.
    if (!label || !label->pixmap().isNull() || label->movie())
        return nullptr;
    return new TextLabel(label);
}

bool isOurs(const QObject* o) {
    return qstrncmp(o->metaObject()->className(), "hv::", 4) == 0;
}

// Links the captions of every screen of ours as it is shown.
class CaptionLinks : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && isOurs(watched))
            linkCaptions(static_cast<QWidget*>(watched));
        return false;
    }
};

}  // namespace

void linkCaptions(QWidget* form) {
    Linker linker;
    // Inputs that already have a caption keep it.
    for (const QLabel* label : form->findChildren<QLabel*>())
        if (label->buddy())
            linker.labelled.insert(label->buddy());
    QList<QLayout*> layouts = form->findChildren<QLayout*>();
    for (QLayout* layout : layouts) {
        if (auto* g = qobject_cast<QGridLayout*>(layout))
            linker.grid(g);
        else if (auto* f = qobject_cast<QFormLayout*>(layout))
            linker.form(f);
        else if (auto* b = qobject_cast<QBoxLayout*>(layout))
            linker.box(b);
    }
    // An input with no caption beside it, such as a list on a toolbar, is
    // named by its tip.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (isInput(w) && !linker.labelled.contains(w) && w->accessibleName().isEmpty() &&
            !w->toolTip().isEmpty())
            w->setAccessibleName(w->toolTip());
    // Qt on Linux reports a list's chosen entry as its name and its caption as
    // a label relation, which only a buddy makes: a list named without a
    // caption gets one that only screen readers see.
    for (QComboBox* list : form->findChildren<QComboBox*>()) {
        if (linker.labelled.contains(list) || list->accessibleName().isEmpty() ||
            !list->parentWidget())
            continue;
        auto* unseen = new QLabel(list->accessibleName(), list->parentWidget());
        unseen->setObjectName(QStringLiteral("hvUnseenCaption"));
        unseen->setTextFormat(Qt::PlainText);
        unseen->setVisible(false);
        unseen->setBuddy(list);
        linker.labelled.insert(list);
    }
    // Qt's own button for the commands a narrow toolbar cannot show.
    for (QToolBar* bar : form->findChildren<QToolBar*>())
        if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            if (more->accessibleName().isEmpty())
                more->setAccessibleName(QStringLiteral("More commands"));
}

void installCaptionLinks() {
    static QPointer<CaptionLinks> links;
    if (links || !qApp)
        return;
    links = new CaptionLinks(qApp);
    qApp->installEventFilter(links);
    QAccessible::installFactory(textLabels);
}

}  // namespace hv
