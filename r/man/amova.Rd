\name{amova}
\alias{amova}
\title{Analysis of molecular variance}
\description{
The analysis of molecular variance (Excoffier, Smouse and Quattro 1992) on
the \code{"diss"} distance: isolates within populations, or populations
within regions, with the Phi statistics tested by permutation.
}
\usage{
amova(x, strata = NULL, randomizations = 0L, seed = NULL, fix_missing = FALSE,
      clone_correct = FALSE, exclude_loci_with_missing = FALSE,
      exclude_isolates_with_missing = FALSE, jobs = 1L, quiet = FALSE)
}
\arguments{
  \item{x}{a \code{tessarin} dataset, or an object \code{\link{as_tessarin}} converts.}
  \item{strata}{a data frame with a row per isolate of the dataset, in its
    order, and one column (population) or two (region, population); by
    default the populations, within a GenAlEx file's regions.}
  \item{randomizations}{permutations per Phi statistic; 0 for none.}
  \item{seed, fix_missing, clone_correct, exclude_loci_with_missing,
    exclude_isolates_with_missing, jobs, quiet}{as for \code{\link{ia}}.}
}
\value{A list: \code{table}, a data frame of the sources of variation
(\code{source}, \code{df}, \code{SSD}, \code{MSD}, \code{sigma2},
\code{percent}), and \code{phi}, a data frame of the Phi statistics with,
after permutations, their P values (1/N where no permutation reached the
value).}
\references{Excoffier L, Smouse PE, Quattro JM (1992) Analysis of molecular
variance inferred from metric distances among DNA haplotypes. Genetics
131:479-491.}
\examples{
haploid <- read_genotypes(system.file("extdata", "haploid.txt", package = "tessarin"),
                          populations = c(15, 13, 12))
amova(haploid, randomizations = 99, seed = 2026)
}
