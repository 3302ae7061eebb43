// The window is a frame and the chart view a picture to a screen reader: the roles its own widget classes have.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_roles.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QMetaObject>
#include <QWidget>

namespace kondiciogram {

namespace {

// The classes by their names, as Qt asks a factory for each class of a widget from its own class up.
QHash<QString, QAccessible::Role>& Roles()
{
    static QHash<QString, QAccessible::Role> roles;
    return roles;
}

QAccessibleInterface* AccessibleRole(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const auto role = Roles().constFind(className);
    if (role == Roles().constEnd())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), *role);
}

} // namespace

void InstallAccessibleRole(const QMetaObject& type, QAccessible::Role role)
{
    Roles().insert(QString::fromLatin1(type.className()), role);
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(AccessibleRole);
}

} // namespace kondiciogram
