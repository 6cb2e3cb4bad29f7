#include "app/RunApplication.h"

#include <QApplication>

#include <memory>

#include "app/CWKroApp.h"

int RunApplication(int argc, char** argv) {
  std::unique_ptr<QApplication> application;
  if (QApplication::instance() == nullptr) application = std::make_unique<QApplication>(argc, argv);
  CWKroApp app;
  return app.Run();
}
