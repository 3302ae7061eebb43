// The window is a frame and the chart view a picture to a screen reader.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_roles.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "chart_view.h"
#include "form1.h"

namespace kondiciogram {

namespace {

// A plain top-level widget would be a nameless filler, and a plain widget a client area with nothing in it.
QAccessibleInterface* AccessibleRole(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(TForm1::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String(TChartView::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    return nullptr;
}

} // namespace

void InstallAccessibleRoles()
{
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(AccessibleRole);
}

} // namespace kondiciogram
