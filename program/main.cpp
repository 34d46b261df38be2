// The game program: the application object on the Qt backend.

#include "platform/qt/QtApplication.h"
#include "platform/qt/web/QtHostedWebView.h"
#include "program/TavironApp.h"

int main(int argc, char** argv) {
    CTavironApp application;
    return RunQtApplication(argc, argv, &RegisterQtWebView);
}
