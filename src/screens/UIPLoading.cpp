#include "screens/UIPLoading.h"

#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "ui/PageWidgets.h"

void UIPLoading::OnTick(float) {
  engine::GameObject* r = gameObject();
  if (!r || !r->transform()->Find("TxtLoading")) return;
  int pct = m_Progress < 0 ? 0 : (m_Progress > 100 ? 100 : m_Progress);
  pagewidgets::SetText(pagewidgets::Get<engine::Text>(r, "TxtLoading"),
                       GameConfig::GetString("UIPLoading.loading") + " " + std::to_string(pct) + "%");
}
