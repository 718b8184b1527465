/*
 * Holds the site's whole style sheet as one constant string. It lays out a single column for
 * narrow screens: `main` is capped at 40em and centred, and forms and buttons fill the width. The
 * colour classes mark states and messages (error, notice, on/off, waiting).
 */
#include "StyleSheet.h"

// The raw-string delimiter `css` lets quotes and brackets appear unescaped. Global `input` and
// `button` are block and full width; `.inline`, `.choice` and `nav .logout` undo that where
// needed. `nav .logout`'s auto left margin pushes it right. `.sr` hides text visually but keeps it
// for screen readers. In `.waiting`, `min-width:0` lets the name shrink while `flex:none` keeps
// the waiting mark whole.
const char kStyleSheet[] = R"css(
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%}
body{margin:0;background:#f3f4f6;color:#1f2937;font:16px/1.55 "Noto Sans CJK SC","Source Han Sans SC","PingFang SC","Microsoft YaHei",sans-serif;overflow-wrap:anywhere}
header{background:#0f766e;color:#fff;padding:.7em 1em}
header .shop{font-size:1.15em;font-weight:bold}
header .who{font-size:.9em;opacity:.9}
nav{display:flex;flex-wrap:wrap;align-items:center;gap:.35em;padding:.5em 1em;background:#fff;border-bottom:1px solid #e5e7eb}
nav a{padding:.25em .6em;border-radius:4px;background:#ecfdf5;color:#065f46;text-decoration:none;font-size:.95em}
nav .logout{margin:0 0 0 auto}
nav .logout button{margin:0;padding:.25em .8em;width:auto;background:#4b5563;font-size:.95em}
main{max-width:40em;margin:0 auto;padding:.8em 1em 2em}
h1{font-size:1.25em;margin:.3em 0 .7em}
h2{font-size:1.05em;margin:0 0 .4em}
main>h2{margin:1em 0 .5em}
a{color:#0f766e}
.card{background:#fff;border-radius:8px;padding:.8em 1em;margin:0 0 .9em;box-shadow:0 1px 2px rgba(0,0,0,.08)}
.muted{color:#4b5563;font-size:.9em}
.hint{margin:.25em 0 0;color:#4b5563;font-size:.9em}
.sr{position:absolute;width:1px;height:1px;margin:-1px;padding:0;overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap;border:0}
.error{background:#fef2f2;color:#991b1b;border:1px solid #fecaca;border-radius:6px;padding:.6em .8em}
.notice{background:#ecfdf5;color:#065f46;border:1px solid #a7f3d0;border-radius:6px;padding:.6em .8em}
.list{list-style:none;margin:0;padding:0}
.list li{background:#fff;border-radius:8px;padding:.6em .9em;margin:0 0 .55em;box-shadow:0 1px 2px rgba(0,0,0,.06)}
.list p{margin:0}
.row{display:flex;flex-wrap:wrap;justify-content:space-between;align-items:baseline;gap:.2em .8em}
.list em{font-style:normal;color:#b45309;white-space:nowrap}
.detail{color:#4b5563;font-size:.9em}
.whole{white-space:nowrap}
/* "待店铺导入" beside the name, however long the name */
.waiting .row{flex-wrap:nowrap}
.waiting .row b{min-width:0}
.wait{color:#b45309;font-weight:bold;flex:none;white-space:nowrap}
.state-on{color:#047857;font-weight:bold}
.state-off{color:#4b5563}
.totals b{font-size:1.1em}
.menu{list-style:none;margin:0;padding:0}
.menu a{display:block;background:#fff;border-radius:8px;padding:.75em 1em;margin:0 0 .55em;text-decoration:none;color:#1f2937;box-shadow:0 1px 2px rgba(0,0,0,.06)}
.menu .muted{display:block}
label{display:block;margin:.7em 0 .25em;font-weight:bold}
input,select,textarea{display:block;width:100%;font:inherit;padding:.5em .6em;border:1px solid #d1d5db;border-radius:6px;background:#fff;color:inherit}
button{display:block;width:100%;margin:1em 0 0;padding:.6em;font:inherit;color:#fff;background:#0f766e;border:0;border-radius:6px}
.inline{display:flex;gap:.5em}
.inline input{flex:1;min-width:0}
.inline button{width:auto;margin:0;padding:.5em 1.2em}
/* an empty month box (a period of days is shown) stays empty, not the browser's dashes */
input[type=month]:invalid:not(:focus)::-webkit-datetime-edit{color:transparent}
.choices{display:flex;gap:1.5em;margin:.3em 0}
.choice{font-weight:normal;margin:.3em 0}
.choice input{display:inline;width:auto;margin-right:.3em}
.pager{display:flex;justify-content:space-between;align-items:center}
)css";
