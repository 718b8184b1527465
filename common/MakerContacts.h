#pragma once
// How the shop reaches the program's maker: the home page, the support
// telephone and the QQ accounts of pre-sales and technical support that the
// About window shows. They come with the installation, in section "Config"
// of the program INI (HomePage, SupportPhone, SalesQQ1, SalesQQ2,
// SupportQQ1, SupportQQ2), so the program carries no address or number of
// its own; what is not set is left empty.

#include <QString>

class QSettings;

struct MakerContacts {
  QString homePage;
  QString supportPhone;
  QString salesQQ[2];   // "售前咨询"
  QString supportQQ[2]; // "技术支持"
};

MakerContacts ReadMakerContacts(const QSettings &ini);
