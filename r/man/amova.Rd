\name{amova}
\alias{amova}
\title{Analysis of molecular variance}
\description{
The analysis of molecular variance (Excoffier, Smouse and Quattro 1992) on
the \code{"diss"} distance: isolates within populations, or populations
within regions, with the Phi statistics tested by permutation.
}
\usage{
amova(x, strata = NULL, randomizations = 0L, seed = NULL, pairwise = FALSE,
      fix_missing = FALSE, clone_correct = FALSE, exclude_loci_with_missing = FALSE,
      exclude_isolates_with_missing = FALSE, jobs = 1L, quiet = FALSE)
}
\arguments{
  \item{x}{a \code{tessarin} dataset, or an object \code{\link{as_tessarin}} converts.}
  \item{strata}{a data frame with a row per isolate of the dataset, in its
    order, and one column (population) or two (region, population); by
    default the populations, within a GenAlEx file's regions.}
  \item{randomizations}{permutations per Phi statistic; 0 for none.}
  \item{pairwise}{\code{TRUE}: also Phi_ST between every two populations,
    each from the isolates of the two alone and tested with as many
    permutations, drawn from the seed again after the table's.}
  \item{seed, fix_missing, clone_correct, exclude_loci_with_missing,
    exclude_isolates_with_missing, jobs, quiet}{as for \code{\link{ia}}.}
}
\value{A list: \code{table}, a data frame of the sources of variation
(\code{source}, \code{df}, \code{SSD}, \code{MSD}, \code{sigma2},
\code{percent}), and \code{phi}, a data frame of the Phi statistics with,
after permutations, their P values (1/N where no permutation reached the
value). With \code{pairwise = TRUE}, also \code{pairwise}, the symmetric
matrix of Phi_ST named by the populations (0 on the diagonal, \code{NA}
where neither population has two isolates), and after permutations
\code{pairwise_p}, the matrix of their P values (\code{NA} on the
diagonal).}
\references{Excoffier L, Smouse PE, Quattro JM (1992) Analysis of molecular
variance inferred from metric distances among DNA haplotypes. Genetics
131:479-491.}
\examples{
haploid <- read_genotypes(system.file("extdata", "haploid.txt", package = "tessarin"),
                          populations = c(15, 13, 12))
amova(haploid, randomizations = 99, seed = 2026)
amova(haploid, randomizations = 99, seed = 2026, pairwise = TRUE)$pairwise
}
