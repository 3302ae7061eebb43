// Both ways of running a modal box: its own event loop, or opened with the answer handed on when it closes.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "modal_run.h"

#include <QDialog>

namespace kondiciogram {

void RunModalThen(TModalRun run, QDialog& modal, TAfterClose after, std::function<void(int result)> then)
{
    if (run == TModalRun::OwnLoop) {
        const int result = modal.exec();
        then(result);
        if (after == TAfterClose::Delete)
            delete &modal;
        return;
    }
    // One answer per opening: a kept dialog is opened again with a handler of its own. The box still emits the
    // signal when this runs, so it is deleted later, from the event loop.
    QObject::connect(
        &modal, &QDialog::finished, &modal,
        [&modal, after, then = std::move(then)](int result) {
            then(result);
            if (after == TAfterClose::Delete)
                modal.deleteLater();
        },
        Qt::SingleShotConnection);
    modal.open();
}

} // namespace kondiciogram
