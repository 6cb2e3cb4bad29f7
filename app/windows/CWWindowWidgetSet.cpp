#include "app/windows/CWWindowWidgetSet.h"

#include "app/windows/CWWindowWidget.h"
#include "plots/CWWindowThreadSet.h"

CWWindowWidgetSet::CWWindowWidgetSet(CWWindowThreadSet& threads, QMdiArea& area) {
  for (std::size_t i = 0; i < kNumWindows; ++i) {
    widgets_[i] = new CWWindowWidget(threads.Get(kWindowTable[i].id), area);  // owned by the area
  }
}
