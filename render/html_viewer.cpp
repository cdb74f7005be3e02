#include "render/html_viewer.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "render/handles.h"

namespace ppt95::render {
namespace {

// Navigation: arrows, Page Up and Down, space and Backspace, Home and End, a
// click on the slide (its left third goes back) or on a thumbnail, and the
// slide number as the address's fragment (#2). For tests that cannot press a
// key, "?key=NAME" presses the key NAME once after the page has loaded.
constexpr const char *kStyle = R"(
*{box-sizing:border-box}
html,body{margin:0;height:100%;background:#2b2b2b;color:#eee;font-family:"Liberation Sans",Arial,sans-serif}
body{display:flex;flex-direction:column}
header{display:flex;align-items:center;gap:1em;padding:.4em 1em;background:#1d1d1d}
header h1{font-size:1.05em;margin:0;flex:1;overflow:hidden;white-space:nowrap;text-overflow:ellipsis}
main{flex:1;display:flex;min-height:0}
nav{width:13em;overflow-y:auto;padding:.5em;background:#222}
nav a{display:block;margin:0 0 .6em;color:#ccc;text-decoration:none;font-size:.8em;border:2px solid transparent}
nav a.current{border-color:#4a90d9}
nav img{display:block;width:100%;height:auto;background:#fff}
nav span{display:block;padding:.15em .2em;overflow:hidden;white-space:nowrap;text-overflow:ellipsis}
#stage{flex:1;display:flex;align-items:center;justify-content:center;padding:1em;min-width:0}
#slide{position:relative;max-width:100%;max-height:100%;box-shadow:0 0 1em #000;background:#fff;cursor:pointer}
#slide>.page{position:absolute;inset:0;display:block;width:100%;height:100%}
#slide>.page[hidden]{display:none}
#slide>.page>svg{display:block;width:100%;height:100%}
.layer{position:absolute;inset:0;color:transparent;line-height:1.15}
.layer .frame{position:absolute}
.layer p{margin:0;white-space:pre-wrap}
.layer p.line{position:absolute;inset:0;pointer-events:none}
.layer p.line span{position:absolute;white-space:pre;line-height:1;transform-origin:0 0;pointer-events:auto}
.layer p.line i{display:inline-block;width:0;height:0}
.layer::selection,.layer ::selection{background:rgba(74,144,217,.35)}
.offstage{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);white-space:nowrap}
button{background:#444;color:#eee;border:0;padding:.3em .8em;cursor:pointer}
/* A narrow window gives the slide its whole width: the list folds into a row of small thumbnails under it. */
@media (max-width:700px){
main{flex-direction:column}
#stage{order:1;padding:4px}
nav{order:2;width:auto;height:5.5em;display:flex;gap:.4em;overflow-x:auto;overflow-y:hidden;padding:.3em}
nav a{flex:0 0 auto;width:5.5em;margin:0}
nav span{display:none}
}
)";

constexpr const char *kScript = R"(
(function(){
  var slides=document.querySelectorAll('.layer'), count=slides.length, current=0;
  var frame=document.getElementById('slide'), pages=document.querySelectorAll('#slide>.page');
  var thumbs=document.querySelectorAll('nav a'), counter=document.getElementById('counter');
  function fit(){
    var s=slides[current-1]; if(!s)return;
    var w=+s.dataset.width, h=+s.dataset.height, stage=document.getElementById('stage'), css=getComputedStyle(stage);
    var across=parseFloat(css.paddingLeft)+parseFloat(css.paddingRight), down=parseFloat(css.paddingTop)+parseFloat(css.paddingBottom);
    var room=Math.max(0.01,Math.min((stage.clientWidth-across)/w,(stage.clientHeight-down)/h));
    frame.style.width=(w*room)+'px'; frame.style.height=(h*room)+'px';
    frame.style.setProperty('--u',room);
    place(s,room);
  }
  // Each run as wide as drawn, its baseline on the drawn one: measured in
  // the browser's own face, then stretched and moved.
  function place(layer,room){
    var runs=layer.querySelectorAll('p.line span'), found=[];
    for(var i=0;i<runs.length;i++)runs[i].style.transform='';
    for(i=0;i<runs.length;i++){var r=runs[i];found.push([r.offsetWidth,r.offsetTop+r.lastChild.offsetTop]);}
    for(i=0;i<runs.length;i++){
      var wide=found[i][0], x=wide>0?(+runs[i].dataset.w*room)/wide:1, y=+runs[i].dataset.b*room-found[i][1];
      runs[i].style.transform='translateY('+y+'px) scaleX('+x+')';
    }
  }
  function show(n){
    n=Math.max(1,Math.min(count,n|0)); if(!count||n===current)return;
    if(current){var o=slides[current-1];o.classList.add('offstage');o.setAttribute('hidden','until-found');thumbs[current-1].classList.remove('current');pages[current-1].hidden=true;}
    current=n; var s=slides[n-1];
    pages[n-1].hidden=false;
    s.classList.remove('offstage'); s.removeAttribute('hidden'); thumbs[n-1].classList.add('current');
    counter.textContent=n+' / '+count; fit();
    if(thumbs[n-1].scrollIntoView)thumbs[n-1].scrollIntoView({block:'nearest',inline:'nearest'});
    if(location.hash!=='#'+n)history.replaceState(null,'','#'+n);
    document.body.dataset.slide=n;
  }
  var keys={ArrowRight:1,ArrowDown:1,PageDown:1,' ':1,Enter:1,ArrowLeft:-1,ArrowUp:-1,PageUp:-1,Backspace:-1};
  function press(key){
    if(key==='Home')show(1); else if(key==='End')show(count); else if(keys[key])show(current+keys[key]); else return false;
    return true;
  }
  document.addEventListener('keydown',function(e){if(press(e.key))e.preventDefault();});
  frame.addEventListener('click',function(e){
    if(window.getSelection&&String(window.getSelection()))return;
    var box=frame.getBoundingClientRect(); show(current+(e.clientX-box.left<box.width/3?-1:1));
  });
  document.getElementById('previous').onclick=function(){show(current-1);};
  document.getElementById('next').onclick=function(){show(current+1);};
  for(var i=0;i<thumbs.length;i++)(function(n){thumbs[n].onclick=function(e){e.preventDefault();show(n+1);};})(i);
  window.addEventListener('hashchange',function(){show(parseInt(location.hash.slice(1),10)||1);});
  window.addEventListener('resize',fit);
  // The browser's find reveals the slide that holds the word found.
  for(var j=0;j<slides.length;j++)(function(n){
    slides[n].setAttribute('hidden','until-found');
    slides[n].addEventListener('beforematch',function(){show(n+1);});
  })(j);
  // The slide whose layer holds a node, or 0.
  function slideOf(node){
    for(;node&&node!==document;node=node.parentNode)
      if(node.classList&&node.classList.contains('layer'))return Array.prototype.indexOf.call(slides,node)+1;
    return 0;
  }
  // A script's window.find does not look into hidden=until-found text as
  // the browser's own find does, and a selection made there does not stay:
  // it looks with every layer uncovered and shows the slide of what it found.
  var find=window.find;
  if(find)window.find=function(){
    for(var i=0;i<count;i++)slides[i].removeAttribute('hidden');
    var found=false;
    try{found=find.apply(window,arguments);}
    finally{
      var n=found&&slideOf(window.getSelection().anchorNode);
      if(n)show(n);
      for(i=0;i<count;i++)if(i!==current-1)slides[i].setAttribute('hidden','until-found');
    }
    return found;
  };
  document.addEventListener('selectionchange',function(){
    var sel=window.getSelection&&window.getSelection();
    if(!sel||sel.isCollapsed)return;
    var n=slideOf(sel.anchorNode);
    if(n&&n!==current)show(n);
  });
  show(parseInt(location.hash.slice(1),10)||1);
  var hook=/[?&]key=([^&]+)/.exec(location.search);
  if(hook)window.addEventListener('load',function(){
    document.dispatchEvent(new KeyboardEvent('keydown',{key:decodeURIComponent(hook[1]),bubbles:true}));
  });
})();
)";

// Makes text fit for element content and for attributes in double quotes; the single quote is left
// alone, so an attribute that takes the result must not be quoted with it. Working byte by byte
// leaves UTF-8 whole, since the bytes of a multibyte character are never ASCII.
std::string Escape(const std::string &text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Document units of a slide `units` long as points of its page `points` long.
double PointsOf(double value, double points, double units) { return value * points / units; }

// A face for CSS: the face drawn with, then its kind for a browser without it.
std::string CssFamily(const std::string &family) {
    const bool mono = family.find("Mono") != std::string::npos || family.find("Courier") != std::string::npos;
    const bool serif = family.find("Serif") != std::string::npos && family.find("Sans") == std::string::npos;
    std::string quoted;
    for (const char c : family)
        if (c != '\'' && c != '\\' && c != ';') quoted += c;
    return "'" + quoted + "'," + (mono ? "monospace" : serif ? "serif" : "sans-serif");
}

// A slide's text over its picture, transparent: found by the browser's search,
// selectable and copyable where it stands; off the page for the other slides.
void WriteLayer(std::ostringstream &page, const ViewerSlide &slide, const model::Rect &slideBounds) {
    page << "<div class=\"layer offstage\" data-width=\"" << Number(slide.width)
         << "\" data-height=\"" << Number(slide.height) << "\" lang=\"\">\n";
    const double unitsWide = slideBounds.width() > 0 ? slideBounds.width() : 1;
    const double unitsHigh = slideBounds.height() > 0 ? slideBounds.height() : 1;
    for (const FrameText &frame : slide.frames) {
        const double left = 100.0 * (frame.bounds.left - slideBounds.left) / unitsWide;
        const double top = 100.0 * (frame.bounds.top - slideBounds.top) / unitsHigh;
        const double width = 100.0 * frame.bounds.width() / unitsWide;
        const double size = frame.size > 0 ? frame.size : 18;
        page << "<div class=\"frame\" style=\"left:" << Number(left) << "%;top:" << Number(top) << "%;width:" << Number(width)
             << "%;font-size:calc(var(--u,1) * " << Number(size) << "px)\">";
        if (frame.lines.empty()) {
            for (const std::string &paragraph : frame.paragraphs) page << "<p>" << Escape(paragraph) << "</p>";
        }
        page << "</div>\n";
        // Each line over the line drawn, each run in its face on the drawn
        // baseline and as wide as drawn, so that a selection covers what it
        // shows; the page's script sets the last pixel right.
        const std::string turn = frame.turn == 0 ? std::string()
                                                 : ";transform-origin:" + Number(100.0 * (frame.centre.x - slideBounds.left) / unitsWide) +
                                                       "% " + Number(100.0 * (frame.centre.y - slideBounds.top) / unitsHigh) +
                                                       "%;transform:rotate(" + Number(frame.turn) + "deg)";
        for (const LineText &line : frame.lines) {
            page << "<p class=\"line\"" << (turn.empty() ? "" : " style=\"" + turn.substr(1) + "\"") << ">";
            const double baseline = PointsOf(line.baseline - slideBounds.top, slide.height, unitsHigh);
            for (const DrawnRun &run : line.runs) {
                page << "<span style=\"left:" << Number(100.0 * (run.left - slideBounds.left) / unitsWide)
                     << "%;top:" << Number(100.0 * (line.top - slideBounds.top) / unitsHigh) << "%;font-family:" << Escape(CssFamily(run.family))
                     << ";font-size:calc(var(--u,1) * " << Number(run.size) << "px)" << (run.bold ? ";font-weight:bold" : "")
                     << (run.italic ? ";font-style:italic" : "") << "\" data-w=\"" << Number(PointsOf(run.width, slide.width, unitsWide))
                     << "\" data-b=\"" << Number(baseline) << "\">" << Escape(run.text) << "<i></i></span>";
            }
            page << "</p>\n";
        }
    }
    page << "</div>\n";
}

std::string ListedTitle(const ViewerSlide &slide) {
    return slide.title.empty() ? "Slide " + std::to_string(slide.position) : slide.title;
}

// The slide's drawing, hidden until it is shown: inline, or its file, read
// only when shown.
void WritePicture(std::ostringstream &page, const ViewerSlide &slide) {
    // The SVG is markup and goes in unescaped; the file's address is an attribute value and is
    // escaped. Both forms carry the class page, by which the script finds them.
    if (!slide.svg.empty()) {
        page << "<div class=\"page\" role=\"img\" aria-label=\"Slide " << slide.position << "\" hidden>" << slide.svg << "</div>\n";
    } else {
        page << "<img class=\"page\" src=\"" << Escape(slide.image) << "\" alt=\"Slide " << slide.position
             << "\" loading=\"lazy\" hidden>\n";
    }
}

void ReplaceAll(std::string &text, const std::string &from, const std::string &to) {
    // The search goes on behind the inserted text. InlineSvg passes a `to` that begins with
    // `from`, so searching again at `at` would find the same spot for ever. `from` must not be
    // empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
}

// Sets attribute `name` of the tag text[begin, end) to `value`.
void SetAttribute(std::string &text, size_t begin, size_t &end, const std::string &name, const std::string &value) {
    // The leading space keeps width from matching inside stroke-width. A tag without the attribute
    // is left as it is; nothing is added.
    const std::string key = " " + name + "=\"";
    const size_t at = text.find(key, begin);
    if (at == std::string::npos || at >= end) return;
    const size_t start = at + key.size(), close = text.find('"', start);
    if (close == std::string::npos || close >= end) return;
    text.replace(start, close - start, value);
    // Keeps `end` on the tag's closing bracket for the next call: 720pt replaced by 100% is one
    // character shorter, so `end` moves back by one.
    end = end - (close - start) + value.size();
}

}  // namespace

std::string InlineSvg(const std::string &svg, int position) {
    // Cutting at the root tag drops whatever precedes it. Without a root the result is empty, and
    // WritePicture then falls back to the image address.
    size_t begin = svg.find("<svg");
    if (begin == std::string::npos) return {};
    std::string inlined = svg.substr(begin);
    std::string prefix = "s";
    prefix.append(std::to_string(position)).append(1, '-');
    // Definitions and references get the same prefix, so they still meet: on slide 3 clip1 and
    // url(#clip1) become s3-clip1 and url(#s3-clip1). The last pattern also matches xlink:href.
    // This runs before `end` is taken, as it can lengthen the root tag.
    for (const std::string opening : {" id=\"", "url(#", "href=\"#"}) ReplaceAll(inlined, opening, std::string(opening).append(prefix));
    size_t end = inlined.find('>');
    if (end == std::string::npos) return {};
    SetAttribute(inlined, 0, end, "width", "100%");
    SetAttribute(inlined, 0, end, "height", "100%");
    return inlined;
}

std::string PngDataAddress(const std::string &png) {
    const GlibString encoded(g_base64_encode(reinterpret_cast<const guchar *>(png.data()), png.size()));
    return std::string("data:image/png;base64,") + (encoded ? encoded.get() : "");
}

namespace {

// "slide-07": as wide as the viewer's last position, so that names sort as the PNG pages' do.
std::string PaddedSlideName(int position, int count) {
    const std::string digits = std::to_string(position);
    const size_t width = std::to_string(std::max(position, count)).size();
    return "slide-" + std::string(width - digits.size(), '0') + digits;
}

}  // namespace

std::string ViewerSlideName(int position, int count) {
    return std::string(kSlidesFolder) + "/" + PaddedSlideName(position, count) + ".svg";
}
std::string ViewerThumbnailName(int position, int count) {
    return std::string(kThumbnailsFolder) + "/" + PaddedSlideName(position, count) + ".png";
}

std::string ViewerPage(const std::string &title, const std::vector<ViewerSlide> &slides) {
    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         << "<title>" << Escape(title) << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n"
         << "<header><h1>" << Escape(title) << "</h1><button id=\"previous\" title=\"Previous slide\">&larr;</button>"
         << "<span id=\"counter\"></span><button id=\"next\" title=\"Next slide\">&rarr;</button></header>\n<main>\n<nav>\n";
    // The link's fragment uses the slide's position, the script its index plus one, so positions
    // are expected to run 1, 2, 3 in the vector's order.
    for (const ViewerSlide &slide : slides) {
        page << "<a href=\"#" << slide.position << "\"><img src=\"" << Escape(slide.thumbnail) << "\" alt=\"\" loading=\"lazy\"><span>"
             << slide.position << ". " << Escape(ListedTitle(slide)) << "</span></a>\n";
    }
    page << "</nav>\n<div id=\"stage\"><div id=\"slide\">\n";
    for (const ViewerSlide &slide : slides) WritePicture(page, slide);
    // The layers come after the pictures, so that the shown text lies over its picture and takes
    // the selection.
    for (const ViewerSlide &slide : slides) WriteLayer(page, slide, slide.bounds);
    page << "</div></div>\n</main>\n<script>" << kScript << "</script>\n</body>\n</html>\n";
    return page.str();
}

}  // namespace ppt95::render
