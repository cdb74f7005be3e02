#include "odp/odp_writer.h"

#include <initializer_list>
#include <vector>

#include "odp/drawing_styles.h"
#include "odp/meta_part.h"
#include "odp/odf_names.h"
#include "odp/slide_pages.h"
#include "odp/units.h"
#include "package/geometry.h"
#include "package/package_entries.h"
#include "package/xml_writer.h"
#include "package/zip_writer.h"

namespace ppt95::odp {
namespace {

constexpr const char *kPageLayoutName = "PM1";
constexpr const char *kMasterPageStyleName = "Mdp1";
constexpr const char *kPicturesFolder = "Pictures";

// Every namespace a presentation's content and styles use, on their root element.
void DeclareNamespaces(package::XmlWriter &xml) {
    // A prefix used in a page or style but not declared here leaves the part unreadable to
    // namespace-aware parsers, so a new prefix needs a row here first.
    const std::pair<const char *, const char *> declared[] = {
        {"xmlns:office", ns::kOffice}, {"xmlns:style", ns::kStyle}, {"xmlns:text", ns::kText},
        {"xmlns:draw", ns::kDraw},     {"xmlns:fo", ns::kFo},       {"xmlns:svg", ns::kSvg},
        {"xmlns:presentation", ns::kPresentation}, {"xmlns:xlink", ns::kXlink}, {"xmlns:dc", ns::kDublinCore},
        {"xmlns:number", ns::kNumber},
    };
    for (const auto &[name, uri] : declared) xml.Attribute(name, uri);
    xml.Attribute("office:version", kOdfVersion);
}

class PackageBuilder {
public:
    PackageBuilder(const model::Document &document, const package::Renditions &renditions, const host::Deadline &deadline)
        : document_(document), deadline_(deadline), pictures_(document, renditions, kPicturesFolder, entries_) {}

    std::string Build() {
        sheets_.pictureFile = [this](int picture) { return PathOf(pictures_.Original(picture)); };
        sheets_.renditionFile = [this](int picture) { return PathOf(pictures_.Rendition(picture)); };
        AddStrokeDashes(sheets_.named);
        const std::string content = ContentXml();
        const std::string styles = StylesXml();

        package::ZipWriter zip;
        // A reader knows the package by its first entry, stored, before any other.
        zip.Add("mimetype", kPresentationType, package::Compression::Stored);
        Part("content.xml", kXmlType, content);
        Part("styles.xml", kXmlType, styles);
        Part("meta.xml", kXmlType, MetaXml(document_));
        for (const auto &[name, bytes] : sheets_.tiles) Part(name, "image/png", bytes, package::Compression::Stored);
        zip.Add("META-INF/manifest.xml", ManifestXml());
        entries_.MoveInto(zip);
        return zip.Finish(deadline_);
    }

    // Filled while the content is written, so it is meaningful only after Build.
    const package::LeftOut &leftOut() const { return leftOut_; }

private:
    // A file of the pictures' folder by its path in the package; empty for none.
    static std::string PathOf(const std::string &file) { return file.empty() ? file : std::string(kPicturesFolder) + "/" + file; }

    void Part(std::string name, const char *type, std::string bytes, package::Compression compression = package::Compression::Deflated) {
        entries_.Add(std::move(name), type, std::move(bytes), compression);
    }

    package::EmuPoint SlideSize() const {
        // One page layout serves the whole package, so the first slide sets the size for all. A
        // document without slides takes the size of a default slide.
        return package::SlideSpace(document_.slides.empty() ? model::Slide{} : document_.slides.front()).Size();
    }

    // The pages, written twice: the automatic styles they name go before them,
    // and are known once they have been written.
    std::string Pages(package::LeftOut &leftOut) {
        package::XmlWriter xml;
        xml.Start("office:presentation");
        for (const model::Slide &slide : document_.slides) {
            deadline_.Check();
            WritePage(xml, slide, document_, sheets_, leftOut);
        }
        xml.End();
        return xml.Finish();
    }

    std::string ContentXml() {
        package::LeftOut counted;
        Pages(counted);
        package::XmlWriter xml;
        xml.Start("office:document-content");
        DeclareNamespaces(xml);
        xml.Start("office:automatic-styles");
        sheets_.automatic.Write(xml);
        xml.End();
        xml.Start("office:body");
        xml.Start("office:presentation");
        for (const model::Slide &slide : document_.slides) {
            deadline_.Check();
            WritePage(xml, slide, document_, sheets_, leftOut_);
        }
        xml.End();
        xml.End();
        return xml.Finish();
    }

    std::string StylesXml() {
        const package::EmuPoint size = SlideSize();
        // Before the named styles are written: the background may add one.
        const Node master = MasterBackgroundStyle();
        package::XmlWriter xml;
        xml.Start("office:document-styles");
        DeclareNamespaces(xml);
        xml.Start("office:styles");
        sheets_.named.Write(xml);
        xml.End();
        xml.Start("office:automatic-styles");
        xml.Start("style:page-layout");
        xml.Attribute("style:name", kPageLayoutName);
        xml.Start("style:page-layout-properties");
        for (const char *margin : {"fo:margin-top", "fo:margin-bottom", "fo:margin-left", "fo:margin-right"}) xml.Attribute(margin, "0in");
        xml.Attribute("fo:page-width", Length(size.x));
        xml.Attribute("fo:page-height", Length(size.y));
        // A square page counts as landscape; a 720 by 540 point slide is landscape too.
        xml.Attribute("style:print-orientation", size.x >= size.y ? "landscape" : "portrait");
        xml.End();
        xml.End();
        // Written directly among this part's automatic styles, since sheets_.automatic belongs to
        // content.xml.
        master.Write(xml);
        xml.End();
        xml.Start("office:master-styles");
        xml.Start("style:master-page");
        xml.Attribute("style:name", kMasterPageName);
        xml.Attribute("style:page-layout-name", kPageLayoutName);
        xml.Attribute("draw:style-name", kMasterPageStyleName);
        xml.End();
        xml.End();
        return xml.Finish();
    }

    // The master's background: the first slide's, which the slides that differ override on their own pages.
    Node MasterBackgroundStyle() {
        // A named copy, because the drawing context keeps a reference to the slide while the fill
        // is made.
        const model::Slide first = document_.slides.empty() ? model::Slide{} : document_.slides.front();
        const package::SlideSpace space(first);
        DrawingContext context{first, space, sheets_};
        Node properties{"style:drawing-page-properties", {}, {}};
        // May add to sheets_.named, which is why the style is returned as a node to be written
        // later.
        AddBackgroundFill(properties, context);
        return Node{"style:style", {{"style:name", kMasterPageStyleName}, {"style:family", "drawing-page"}}, {properties}};
    }

    std::string ManifestXml() const {
        package::XmlWriter xml;
        xml.Start("manifest:manifest");
        xml.Attribute("xmlns:manifest", ns::kManifest);
        xml.Attribute("manifest:version", kOdfVersion);
        auto entry = [&](const std::string &path, const std::string &type, bool root) {
            xml.Start("manifest:file-entry");
            xml.Attribute("manifest:full-path", path);
            if (root) xml.Attribute("manifest:version", kOdfVersion);
            xml.Attribute("manifest:media-type", type);
            xml.End();
        };
        entry("/", kPresentationType, true);
        for (const package::PackageEntry &part : entries_.list()) entry(part.name, part.type, false);
        return xml.Finish();
    }

    const model::Document &document_;
    StyleSheets sheets_;
    const host::Deadline &deadline_;
    package::PackageEntries entries_;
    package::PictureFiles pictures_;  // after the entries it adds to
    package::LeftOut leftOut_;
};

}  // namespace

package::PackageResult PresentationPackage(const model::Document &document, const package::Renditions &renditions) {
    return PresentationPackage(document, renditions, host::Deadline());
}

package::PackageResult PresentationPackage(const model::Document &document, const package::Renditions &renditions,
                                           const host::Deadline &deadline) {
    PackageBuilder builder(document, renditions, deadline);
    return package::BuildPackage(builder);
}

package::WriteResult WritePresentation(const model::Document &document, const std::filesystem::path &file,
                                       const package::Renditions &renditions) {
    return package::WritePackage(PresentationPackage(document, renditions), file);
}

}  // namespace ppt95::odp
