#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QDebug>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QTableView>
#include <QWidget>

// Screen tests only (Qt Widgets): what a screen reader meets in a window.
namespace hv::test {

namespace a11y {

// Roles a user acts on, which a screen reader announces by their name.
inline bool isControl(QAccessible::Role role) {
    switch (role) {
        case QAccessible::EditableText:
        case QAccessible::ComboBox:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::Dial:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::PushButton:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::ProgressBar:
            return true;
        default:
            return false;
    }
}

// Roles whose children are the control's own parts (items, cells, arrows).
inline bool hasOwnParts(QAccessible::Role role) {
    return role == QAccessible::ComboBox || role == QAccessible::List ||
           role == QAccessible::Table || role == QAccessible::Tree || role == QAccessible::SpinBox;
}

inline QString describe(QAccessibleInterface* iface) {
    QObject* o = iface->object();
    const QString kind = o ? QString::fromLatin1(o->metaObject()->className())
                           : QStringLiteral("role %1").arg(int(iface->role()));
    const QString name = o ? o->objectName() : QString();
    return name.isEmpty() ? kind : name + QLatin1String(" (") + kind + QLatin1Char(')');
}

// A caption that says nothing about what the control acts on.
inline bool saysNothing(const QString& name) {
    static const QRegularExpression letters(QStringLiteral("[[:alnum:]]"));
    const QString bare = QString(name).remove(QLatin1Char('&')).trimmed();
    return !bare.contains(letters) || bare.compare(QLatin1String("STAMP")) == 0;
}

// The name a screen reader gives the control. Qt on Linux reports a combo
// box's current text as its name; its caption reaches the reader as the label
// relation that a buddy makes, so that (or an explicit name) is what counts.
inline QString spokenName(QAccessibleInterface* iface) {
    auto* w = qobject_cast<QWidget*>(iface->object());
    if (w && !w->accessibleName().trimmed().isEmpty())
        return w->accessibleName().trimmed();
    if (iface->role() != QAccessible::ComboBox)
        return iface->text(QAccessible::Name).trimmed();
    const auto labels = iface->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name).trimmed();
}

struct Walk {
    QWidget* root;
    QStringList problems;
    QStringList read;               // every control as a screen reader names it
    QHash<QString, QString> named;  // name -> first control with it

    void check(QAccessibleInterface* iface) {
        const QAccessible::Role role = iface->role();
        // A text that shows nothing is read as nothing, not as its box's title.
        if (auto* label = qobject_cast<QLabel*>(iface->object());
            label && label->text().isEmpty() && label->accessibleName().isEmpty() &&
            !iface->text(QAccessible::Name).isEmpty())
            problems << describe(iface) + QLatin1String(": empty text read as \"") +
                            iface->text(QAccessible::Name) + QLatin1Char('"');
        if (!isControl(role))
            return;
        const QString what = describe(iface);
        const QString name = spokenName(iface);
        read << what + QLatin1String(": ") + name;
        if (name.isEmpty()) {
            problems << what + QLatin1String(": no accessible name");
            return;
        }
        if (saysNothing(name))
            problems << what + QLatin1String(": name \"") + name + QLatin1String("\" says nothing");
        // Option buttons are told apart by their group, as every desktop reads them.
        if (role != QAccessible::RadioButton) {
            const QString key = name.toLower();
            if (named.contains(key))
                problems << what + QLatin1String(": same name \"") + name +
                                QLatin1String("\" as ") + named.value(key);
            else
                named.insert(key, what);
        }
        if (QAccessibleTableInterface* table = iface->tableInterface()) {
            auto* view = qobject_cast<QTableView*>(iface->object());
            int shown = table->columnCount();
            if (view && view->model()) {
                shown = 0;
                for (int c = 0; c < view->model()->columnCount(); ++c)
                    shown += view->isColumnHidden(c) ? 0 : 1;
            }
            if (table->columnCount() != shown)
                problems << what + QStringLiteral(": exposes %1 columns, shows %2")
                                       .arg(table->columnCount())
                                       .arg(shown);
            for (int c = 0; c < table->columnCount(); ++c)
                if (table->columnDescription(c).trimmed().isEmpty())
                    problems << what + QStringLiteral(": column %1 has no heading").arg(c);
        }
    }

    void walk(QAccessibleInterface* iface, int depth) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            if (!child)
                continue;
            // Other windows are walked on their own.
            if (auto* w = qobject_cast<QWidget*>(child->object()); w && w != root && w->isWindow())
                continue;
            check(child);
            if (!hasOwnParts(child->role()) && depth < 64)
                walk(child, depth + 1);
        }
    }
};

}  // namespace a11y

// What a screen reader would miss or misread in a window (or a child window's
// frame): the window without a meaningful name, a control without a name, a
// button whose name says nothing alone ("...", "STAMP"), two controls of the
// same name, and a grid that exposes columns it does not show. Empty when the
// window reads well. One line per fault, naming the control.
inline QStringList accessibilityProblems(QWidget* root) {
    a11y::Walk walk{root, {}, {}, {}};
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(root);
    if (!iface)
        return {QStringLiteral("no accessible interface")};
    const QString title = iface->text(QAccessible::Name).trimmed();
    if (title.isEmpty() || title.startsWith(QLatin1Char('<')))
        walk.problems << QLatin1String("window name \"") + title + QLatin1String("\"");
    walk.walk(iface, 0);
    // HV_A11Y_DUMP=1 lists every control with the name a screen reader reads.
    if (qEnvironmentVariableIsSet("HV_A11Y_DUMP"))
        qInfo().noquote() << title + QLatin1String("\n  ") + walk.read.join(QLatin1String("\n  "));
    return walk.problems;
}

// Changes an option as a screen reader does: through its "Toggle" action,
// which sets the state without a click. False when it offers none.
inline bool toggleAsScreenReader(QAbstractButton* option) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(option);
    QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
    const QString toggle = QAccessibleActionInterface::toggleAction();
    if (!actions || !actions->actionNames().contains(toggle))
        return false;
    actions->doAction(toggle);
    return true;
}

}  // namespace hv::test
