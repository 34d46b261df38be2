/*
 * Keeps one Qt application and the Qt drawing services alive around the whole test run, and
 * answers font queries through QtTextRenderer. The environment registers itself during static
 * initialisation, before the tests start. One query uses a new renderer each time, the other
 * shares one between calls.
 */
#include "QtTestSupport.h"

#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/paint/QtTextRenderer.h"

#include <QFontInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps referring to argc and argv, so they must outlive SetUp.
        static int argc = 1;
        static char name[] = "qt_drawing_tests";
        static char* argv[] = {name, nullptr};
        m_application = new QGuiApplication(argc, argv);
        InstallQtPainting();
    }
    void TearDown() override {
        // Reverse order of SetUp: the drawing services go while the application still exists.
        UninstallQtPainting();
        delete m_application;
    }

private:
    QGuiApplication* m_application = nullptr;
};

// GoogleTest takes ownership of the environment and deletes it.
const auto* environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

std::string ResolvedFamilyOf(const FontDescription& description) {
    QtTextRenderer renderer;
    return QFontInfo(renderer.FontFor(description)).family().toStdString();
}

std::string RequestedFamilyOf(const FontDescription& description) {
    static QtTextRenderer renderer; // one cache, as in the program
    return renderer.FontFor(description).family().toStdString();
}
