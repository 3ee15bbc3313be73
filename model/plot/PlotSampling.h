// The samplings of the diversity plot, whichever store the data come from:
// for every number of loci of the plot, in ascending order, the random sets
// of that many loci (one set when it is all of them), drawn in turn from one
// mill, summarised on the jobs and written row by row in order. A number of
// loci draws the same sets whether or not other numbers are plotted before
// it only when they are the same numbers: the draws follow the list.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <vector>

#include "plot/Combination.h"
#include "plot/FastPlot.h"
#include "plot/PlotTally.h"

struct PlotSchedule {
  unsigned int mNumLoci = 0;                 // of the data
  std::vector<unsigned int> mLociCounts;     // the numbers of loci plotted, ascending, at most mNumLoci
  std::size_t mSamplesPerSize = 0;           // sets of each number of loci but all of them
};

// Every number of loci from 1 to iNumLoci.
std::vector<unsigned int> AllLociCounts(unsigned int iNumLoci);
// 1, 2, 5, 10, 20, 50, ... below iNumLoci, then iNumLoci.
std::vector<unsigned int> SeriesLociCounts(unsigned int iNumLoci);

// Draws every set of iSchedule from ioMill on the calling thread, has
// iSample(worker, sorted loci) summarise it on one of iNumJobs jobs, and
// writes the rows to ioPlotStream, or, with ioPiece, keeps the samples of
// its samplings in it instead ([k - 1] for k loci). iProgress(done, total)
// is called in order on the calling thread.
void RunPlotSamplings(const PlotSchedule& iSchedule, CombinationMill& ioMill, unsigned int iNumJobs,
                      const std::function<PlotSample(unsigned int, const Combination&)>& iSample,
                      std::ostream& ioPlotStream, PlotTally* ioPiece,
                      const std::function<void(long, long)>& iProgress);
