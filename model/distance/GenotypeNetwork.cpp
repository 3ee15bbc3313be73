/*
 * Groups the rows of a dataset into genotype nodes, links the nodes by a minimum spanning network
 * and writes the result as GraphML. The overload taking the model only settles the grouping and
 * supplies IsolateDistances as the callback; the other overload does the work. It walks the
 * populations once, filling the nodes and noting the first row of each, then has the distances of
 * those first rows alone computed and passed to MinimumSpanningNetwork. Nodes, first rows,
 * distance matrix and edges share one numbering from 0, which WriteGraphml raises by one.
 */
#include "distance/GenotypeNetwork.h"

#include <ostream>

#include "Assert.h"
#include "data/TessarinModel.h"

namespace {

// Text made safe inside an XML attribute or element.
std::string EscapeXml(const std::string& iText) {
  // Building a new string one character at a time keeps the ampersand that starts each entity from
  // being escaped again.
  std::string theEscaped;
  for (const char c : iText) {
    switch (c) {
      case '&': theEscaped += "&amp;"; break;
      case '<': theEscaped += "&lt;"; break;
      case '>': theEscaped += "&gt;"; break;
      case '"': theEscaped += "&quot;"; break;
      case '\'': theEscaped += "&apos;"; break;
      default: theEscaped += c;
    }
  }
  return theEscaped;
}

}  // namespace

GenotypeNetwork BuildGenotypeNetwork(const TessarinModel& iModel, const DistanceSettings& iSettings,
                                     const std::vector<unsigned int>& iGroupOfRow) {
  // An empty grouping stands for the model's own genotypes; any other must give a group for every
  // row, since it is indexed by row below.
  YARL_ASSERT(iGroupOfRow.empty() || iGroupOfRow.size() == iModel.GetNumRows());
  return BuildGenotypeNetwork(iGroupOfRow.empty() ? iModel.GenotypeOfRows() : iGroupOfRow, iModel.mPops,
                              [&](const std::vector<unsigned int>& iRows) {
                                return IsolateDistances(iModel, iSettings, iRows);
                              });
}
GenotypeNetwork BuildGenotypeNetwork(
    const std::vector<unsigned int>& iGenotypeOfRows, const Partition& iPops,
    const std::function<DistanceMatrix(const std::vector<unsigned int>&)>& iDistances) {
  GenotypeNetwork theNetwork;
  const int theNumPops = iPops.GetNumParts();
  std::vector<unsigned int> theFirstRows;
  for (int p = 0; p < theNumPops; ++p) {
    int theFirst = 0;
    int theLast = 0;
    iPops.GetBounds(p, theFirst, theLast);
    // theLast is inclusive. Group numbers must first appear in ascending order along this walk
    // over the populations.
    for (int r = theFirst; r <= theLast; ++r) {
      const unsigned int g = iGenotypeOfRows[static_cast<std::size_t>(r)];
      // A group number equal to the node count is one not met before. Groups 0, 0, 1, 0, 2 open
      // nodes at rows 0, 2 and 4; a number that skipped ahead would open none and index past the
      // end of mNodes below.
      if (g == theNetwork.mNodes.size()) {
        theNetwork.mNodes.push_back({{}, std::vector<int>(static_cast<std::size_t>(theNumPops), 0)});
        theFirstRows.push_back(static_cast<unsigned int>(r));
      }
      theNetwork.mNodes[g].mRows.push_back(static_cast<unsigned int>(r));
      ++theNetwork.mNodes[g].mPopCounts[static_cast<std::size_t>(p)];
    }
  }
  // Entry k of theFirstRows is the first row of node k, so the edges that come back already index
  // mNodes and need no translation.
  theNetwork.mEdges = MinimumSpanningNetwork(iDistances(theFirstRows));
  return theNetwork;
}

void WriteGraphml(std::ostream& oStream, const GenotypeNetwork& iNetwork, const std::vector<std::string>& iIsolateNames,
                  const std::vector<std::string>& iPopNames) {
  oStream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
          << "  <key id=\"genotype\" for=\"node\" attr.name=\"genotype\" attr.type=\"int\"/>\n"
          << "  <key id=\"isolates\" for=\"node\" attr.name=\"isolates\" attr.type=\"int\"/>\n"
          << "  <key id=\"names\" for=\"node\" attr.name=\"names\" attr.type=\"string\"/>\n";
  for (std::size_t p = 0; p < iPopNames.size(); ++p) {
    // The key's id is built from the population's position, so its name, which may hold any
    // character, appears only in the escaped attr.name.
    oStream << "  <key id=\"pop" << p + 1 << "\" for=\"node\" attr.name=\"population:" << EscapeXml(iPopNames[p])
            << "\" attr.type=\"int\"/>\n";
  }
  oStream << "  <key id=\"distance\" for=\"edge\" attr.name=\"distance\" attr.type=\"double\"/>\n"
          << "  <graph id=\"msn\" edgedefault=\"undirected\">\n";
  for (std::size_t g = 0; g < iNetwork.mNodes.size(); ++g) {
    const GenotypeNode& theNode = iNetwork.mNodes[g];
    // The counts are read by the index of iPopNames below, so both must cover the same
    // populations.
    YARL_ASSERT(theNode.mPopCounts.size() == iPopNames.size());
    std::string theNames;
    for (const unsigned int theRow : theNode.mRows) {
      if (!theNames.empty()) theNames += ',';
      theNames += iIsolateNames[theRow];
    }
    // Ids run from g1; the edges below add the same one to mFrom and mTo, and the two must stay in
    // step for source and target to find their nodes.
    oStream << "    <node id=\"g" << g + 1 << "\">\n"
            << "      <data key=\"genotype\">" << g + 1 << "</data>\n"
            << "      <data key=\"isolates\">" << theNode.mRows.size() << "</data>\n"
            << "      <data key=\"names\">" << EscapeXml(theNames) << "</data>\n";
    for (std::size_t p = 0; p < iPopNames.size(); ++p) {
      oStream << "      <data key=\"pop" << p + 1 << "\">" << theNode.mPopCounts[p] << "</data>\n";
    }
    oStream << "    </node>\n";
  }
  for (const NetworkEdge& theEdge : iNetwork.mEdges) {
    oStream << "    <edge source=\"g" << theEdge.mFrom + 1 << "\" target=\"g" << theEdge.mTo + 1 << "\">\n"
            << "      <data key=\"distance\">" << FormatDistance(theEdge.mDistance) << "</data>\n"
            << "    </edge>\n";
  }
  oStream << "  </graph>\n</graphml>\n";
}
