/*
 * Opens the resident dialog over a running control thread, checks what it displays, then applies a
 * typed port and reads the settings back from the thread. The thread is started and published
 * through gTCPControlThread before the dialog is built. The host name and the addresses come from
 * functions handed to the form, so the expected texts do not depend on the machine.
 */
#include "app/dialogs/CWKroTCPControlDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "app/dialogs/DialogShots.h"
#include "remote/CWKroTCPControl.h"
#include "remote/CWKroTCPControlThread.h"
#include "support/RecordingWindowPort.h"

TEST(CWKroTCPControlDlg, ShowsTheSettingsAndAppliesThem) {
  RecordingWindowPort port;
  CWKroTCPControlThread thread;
  thread.Start(port);
  gTCPControlThread = &thread;
  QWidget mainWindow;
  mainWindow.setGeometry(10, 50, 800, 800);
  mainWindow.show();
  int raises = 0;
  CWKroTCPControlDlg dialog(&mainWindow, [&] { ++raises; },
                            std::make_unique<CJTCPControlForm>(
                                [] { return std::optional<std::string>("lab-pc"); },
                                [] {
                                  // Only the first entry has its last flag set, and it is the one
                                  // left out of the address text expected below.
                                  return std::vector<CWNetworkAddress>{{"lo", "127.0.0.1", true, true},
                                                                       {"eth0", "10.1.2.3", true, false},
                                                                       {"wlan0", "192.168.17.140", true, false}};
                                }));
  dialog.ShowResident();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.windowTitle(), "Remote Connection");
  EXPECT_EQ(dialog.allowBox->text(), "Allow remote connections");
  EXPECT_FALSE(dialog.allowBox->isChecked());
  EXPECT_EQ(dialog.hostName->text(), "lab-pc");
  EXPECT_EQ(dialog.address->text(), "10.1.2.3, 192.168.17.140");
  // Every address in view: the field is as wide as its text, and the dialog holds the whole field.
  EXPECT_GE(dialog.address->width(), dialog.address->fontMetrics().horizontalAdvance(dialog.address->text()));
  EXPECT_LE(dialog.address->mapTo(&dialog, QPoint(dialog.address->width(), 0)).x(), dialog.width());
  EXPECT_TRUE(dialog.hostName->isReadOnly());
  EXPECT_EQ(dialog.port->text(), "5025");
  SaveShotIfAsked(dialog, "RemoteConnection");

  // Selecting first makes the typed digits replace 5025 instead of joining it.
  dialog.port->selectAll();
  QTest::keyClicks(dialog.port, "6001");
  dialog.applyButton->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(raises, 1);
  int portSet = 0;
  // Asking the thread, not the form, shows that the new port really arrived there.
  thread.GetParam(portSet, TCPCONTROL_PARAM_PORT);
  EXPECT_EQ(portSet, 6001);
  // Starts as the opposite of the expected value, so a read that leaves it untouched fails.
  bool allow = true;
  thread.GetParam(allow, TCPCONTROL_PARAM_ALLOW);
  EXPECT_FALSE(allow);

  // The global points at a local object, so it is cleared before the thread is shut down and goes
  // out of scope.
  gTCPControlThread = nullptr;
  thread.Shutdown();
}
