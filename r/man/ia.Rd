\name{ia}
\alias{ia}
\alias{pair_ia}
\title{Genotypic diversity and linkage disequilibrium}
\description{
The number of multilocus genotypes (\code{NumDiff}), the size of the largest
(\code{MaxFreq}), genotypic diversity (\code{Diver}), the proportion of
compatible pairs of loci (\code{PrCompat}), the index of association
(\code{IndAssoc}), \code{rBarD} and \code{rBarS}, with P values from
randomised datasets. \code{pair_ia} gives \code{rBarD} of every pair of loci.
On SNP data (a VCF or BCF file, or a \code{genlight} object) \code{ia} runs on
the packed store, as the command line's \code{diversity} does.
}
\usage{
ia(x, randomizations = 0L, seed = NULL, fix_missing = FALSE, clone_correct = FALSE,
   exclude_loci_with_missing = FALSE, exclude_isolates_with_missing = FALSE,
   jobs = 1L, quiet = FALSE)
pair_ia(x, randomizations = 0L, seed = NULL, fix_missing = FALSE, clone_correct = FALSE,
        exclude_loci_with_missing = FALSE, exclude_isolates_with_missing = FALSE,
        jobs = 1L, quiet = FALSE)
}
\arguments{
  \item{x}{a \code{tessarin} dataset, or an object \code{\link{as_tessarin}} converts.}
  \item{randomizations}{randomised datasets for the P values; 0 for none.}
  \item{seed}{the seed of the random numbers (1 to 2147483646); by default
    drawn from R's random numbers, so \code{set.seed()} repeats a run. The same
    seed gives the numbers of the command line's \code{--seed}.}
  \item{fix_missing}{keep missing cells in place in the randomisations.}
  \item{clone_correct}{keep only the first isolate of each multilocus
    genotype in each population.}
  \item{exclude_loci_with_missing, exclude_isolates_with_missing}{leave out
    every locus, or every isolate, with missing data.}
  \item{jobs}{threads the randomised datasets are spread over; the results do
    not depend on it.}
  \item{quiet}{show no progress bar (one is shown only in an interactive session).}
}
\value{\code{ia}: a data frame of one row, a column per statistic and, with
randomisations, its P value \code{p.NAME} after it; \code{NA} where a
statistic is not defined. A P value that no randomised dataset reached is
given as 1/N (written \code{< 1/N} in the program's files).
\code{pair_ia}: a data frame with a row per pair of loci: \code{locus1},
\code{locus2}, \code{rbarD} and, with randomisations, \code{p.rD}.}
\examples{
haploid <- read_genotypes(system.file("extdata", "haploid.txt", package = "tessarin"),
                          populations = c(15, 13, 12))
ia(haploid, randomizations = 99, seed = 2026)
head(pair_ia(haploid, randomizations = 99, seed = 2026))
}
