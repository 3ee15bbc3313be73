#include "figures/NetworkFigure.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Error.h"

namespace {

// Colours of the populations, in turn.
constexpr const char* kPalette[] = {"#4e79a7", "#f28e2b", "#e15759", "#76b7b2", "#59a14f", "#edc948",
                                    "#b07aa1", "#ff9da7", "#9c755f", "#bab0ac", "#1b9e77", "#7570b3"};
constexpr std::size_t kNumColours = sizeof kPalette / sizeof kPalette[0];
constexpr double kUnitDiameter = 0.3;  // inches, a genotype of one isolate
constexpr double kShortestEdge = 0.6;  // inches, beside the circles' sizes
constexpr double kEdgeSpan = 2.0;      // inches added over the range of distances

// Larger networks are laid out by sfdp, which scales to thousands of nodes
// where neato's stress majorisation takes many seconds.
constexpr std::size_t kMaxNeatoNodes = 400;

const char* Colour(std::size_t iPop) { return kPalette[iPop % kNumColours]; }

// Graphviz's setters take texts it does not change, declared without const.
void Set(void* ioObject, const char* iName, const std::string& iValue) {
  agsafeset(ioObject, const_cast<char*>(iName), const_cast<char*>(iValue.c_str()), const_cast<char*>(""));
}

std::string Number(double iValue) {
  char theText[32];
  std::snprintf(theText, sizeof theText, "%.3f", iValue);
  return theText;
}

// A distance in three significant digits, as an edge's label.
std::string Label(double iDistance) {
  if (!std::isfinite(iDistance)) return FormatDistance(iDistance);
  char theText[32];
  std::snprintf(theText, sizeof theText, "%.3g", iDistance);
  return theText;
}

std::string EscapeHtml(const std::string& iText) {
  std::string theEscaped;
  for (const char c : iText) {
    if (c == '&') theEscaped += "&amp;";
    else if (c == '<') theEscaped += "&lt;";
    else if (c == '>') theEscaped += "&gt;";
    else if (c == '"') theEscaped += "&quot;";
    else theEscaped += c;
  }
  return theEscaped;
}

// Wedges in population order, each as wide as its share of the isolates.
std::string WedgeColours(const GenotypeNode& iNode) {
  std::string theColours;
  for (std::size_t p = 0; p < iNode.mPopCounts.size(); ++p) {
    if (iNode.mPopCounts[p] == 0) continue;
    if (!theColours.empty()) theColours += ':';
    theColours += std::string(Colour(p)) + ";" +
                  Number(static_cast<double>(iNode.mPopCounts[p]) / static_cast<double>(iNode.mRows.size()));
  }
  return theColours;
}

// The title, then the legend: its heading and a line of entries (a square
// of the population's colour and its name), as many lines as needed.
constexpr std::size_t kLegendColumns = 6;

std::string HeadTable(const std::string& iTitle, const std::vector<std::string>& iPopNames) {
  std::string theEntries;
  for (std::size_t p = 0; p < iPopNames.size(); ++p) {
    if (p > 0) theEntries += p % kLegendColumns == 0 ? "<BR ALIGN=\"LEFT\"/>" : "    ";
    theEntries += std::string("<FONT COLOR=\"") + Colour(p) + "\" POINT-SIZE=\"16\">&#9632;</FONT> " +
                  EscapeHtml(iPopNames[p]);
  }
  return "<TABLE BORDER=\"0\" CELLSPACING=\"2\"><TR><TD><FONT POINT-SIZE=\"16\">" + EscapeHtml(iTitle) +
         "</FONT></TD></TR><TR><TD ALIGN=\"LEFT\"><B>Populations</B></TD></TR><TR><TD ALIGN=\"LEFT\">" + theEntries +
         "<BR ALIGN=\"LEFT\"/></TD></TR></TABLE>";
}

struct ContextDeleter {
  void operator()(GVC_t* iContext) const { gvFreeContext(iContext); }
};
struct GraphDeleter {
  void operator()(Agraph_t* iGraph) const { agclose(iGraph); }
};

}  // namespace

std::string DrawNetworkSvg(const GenotypeNetwork& iNetwork, const NetworkDrawing& iDrawing) {
  const std::unique_ptr<GVC_t, ContextDeleter> theContext(gvContext());
  const std::unique_ptr<Agraph_t, GraphDeleter> theGraph(agopen(const_cast<char*>("msn"), Agundirected, nullptr));
  Agraph_t* g = theGraph.get();
  Set(g, "start", std::to_string(iDrawing.mSeed));
  Set(g, "overlap", "scale");
  Set(g, "pack", "true");
  // A label that would cover another is left out: labels show where there is room.
  Set(g, "forcelabels", "false");
  const std::string theSide = Number(kMaxNetworkPageInches);
  Set(g, "size", theSide + "," + theSide);
  // The title and legend above the network, outside it.
  Set(g, "labelloc", "t");
  char* theHead = agstrdup_html(g, const_cast<char*>(HeadTable(iDrawing.mTitle, iDrawing.mPopNames).c_str()));
  agxset(g, agattr(g, AGRAPH, const_cast<char*>("label"), const_cast<char*>("")), theHead);
  agstrfree(g, theHead);
  agattr(g, AGRAPH, const_cast<char*>("fontname"), const_cast<char*>("Helvetica"));
  agattr(g, AGNODE, const_cast<char*>("fontname"), const_cast<char*>("Helvetica"));
  agattr(g, AGEDGE, const_cast<char*>("fontname"), const_cast<char*>("Helvetica"));

  double theLongest = 0.0;
  for (const NetworkEdge& theEdge : iNetwork.mEdges) {
    if (std::isfinite(theEdge.mDistance)) theLongest = std::max(theLongest, theEdge.mDistance);
  }
  std::vector<Agnode_t*> theNodes;
  for (std::size_t i = 0; i < iNetwork.mNodes.size(); ++i) {
    const GenotypeNode& theGenotype = iNetwork.mNodes[i];
    Agnode_t* theNode = agnode(g, const_cast<char*>(("g" + std::to_string(i + 1)).c_str()), 1);
    Set(theNode, "shape", "circle");
    Set(theNode, "fixedsize", "true");
    Set(theNode, "width", Number(kUnitDiameter * std::sqrt(static_cast<double>(theGenotype.mRows.size()))));
    // Graphviz draws wedges only for two colours or more.
    const std::string theColours = WedgeColours(theGenotype);
    const bool isMixed = theColours.find(':') != std::string::npos;
    Set(theNode, "style", isMixed ? "wedged" : "filled");
    Set(theNode, "fillcolor", isMixed ? theColours : theColours.substr(0, theColours.find(';')));
    Set(theNode, "label", "");
    if (i < iDrawing.mNodeLabels.size()) {
      Set(theNode, "xlabel", iDrawing.mNodeLabels[i]);
      Set(theNode, "fontsize", "9");
    }
    const std::size_t theSize = theGenotype.mRows.size();
    Set(theNode, "tooltip",
        "genotype " + std::to_string(i + 1) + ": " + std::to_string(theSize) + (theSize == 1 ? " isolate" : " isolates"));
    theNodes.push_back(theNode);
  }
  for (const NetworkEdge& theEdge : iNetwork.mEdges) {
    Agedge_t* theLine = agedge(g, theNodes[theEdge.mFrom], theNodes[theEdge.mTo], nullptr, 1);
    const double theShare = theLongest > 0 && std::isfinite(theEdge.mDistance) ? theEdge.mDistance / theLongest : 1.0;
    Set(theLine, "len", Number(kShortestEdge + kEdgeSpan * theShare));
    Set(theLine, "label", Label(theEdge.mDistance));
    Set(theLine, "fontsize", "8");
    Set(theLine, "color", "#555555");
  }

  const char* theEngine = iNetwork.mNodes.size() > kMaxNeatoNodes ? "sfdp" : "neato";
  if (gvLayout(theContext.get(), g, theEngine) != 0) throw yarl::Error("Graphviz could not lay out the network");
  char* theData = nullptr;
  unsigned int theLength = 0;
  const int theStatus = gvRenderData(theContext.get(), g, "svg", &theData, &theLength);
  std::string theSvg = theStatus == 0 && theData != nullptr ? std::string(theData, theLength) : std::string();
  if (theData != nullptr) gvFreeRenderData(theData);
  gvFreeLayout(theContext.get(), g);
  if (theSvg.empty()) throw yarl::Error("Graphviz could not draw the network as SVG");
  return theSvg;
}
