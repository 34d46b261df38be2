/*
 * Drives game windows on the Qt window harness and hands the results back as plain structs, so
 * callers see no Qt type. Input, clock and grabs go through one owned harness; geometry is read
 * from the native widget behind a window handle.
 */
#include "QtDriver.h"

#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/qt/window/NativeWidget.h"
#include "platform/qt/window/QtWindowBackend.h"

#include <QDir>

QtDriver::QtDriver() : m_harness(std::make_unique<QtWindowHarness>()) {
    InstallQtPainting();
}

QtDriver::~QtDriver() {
    m_harness.reset();
}

void QtDriver::PumpUntilIdle() {
    m_harness->PumpUntilIdle();
}

void QtDriver::Advance(std::uint64_t ms) {
    m_harness->Advance(ms);
}

WindowTestDriver& QtDriver::Input() {
    return *m_harness;
}

QtDriver::Picture QtDriver::Grab(HWND window) const {
    const QImage image = m_harness->Grab(window).convertToFormat(QImage::Format_ARGB32);
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Pushed row by row, the order in which Picture::At indexes.
            picture.pixels.push_back(image.pixel(x, y));
        }
    }
    return picture;
}

bool QtDriver::SaveGrab(HWND window, const std::string& name) const {
    QDir().mkpath(JUNQI_GRAB_DIR);
    return m_harness->SaveGrab(window, std::string(JUNQI_GRAB_DIR) + "/" + name);
}

RECT QtDriver::NativeGeometry(HWND window) const {
    const NativeWidget* widget = QtWindowBackend::WidgetOf(window);
    if (widget == nullptr) {
        // A window without a native widget gives an all-zero rectangle.
        return RECT{};
    }
    const QRect geometry = widget->geometry();
    // QRect::right() is left + width - 1, but a RECT's right edge lies one past the last pixel, so
    // the edges are added up here.
    return RECT{geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                geometry.top() + geometry.height()};
}

bool QtDriver::NativeSizeFixed(HWND window) const {
    const NativeWidget* widget = QtWindowBackend::WidgetOf(window);
    return widget != nullptr && widget->minimumSize() == widget->maximumSize();
}
