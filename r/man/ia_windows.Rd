\name{ia_windows}
\alias{ia_windows}
\alias{ia_samples}
\title{Linkage disequilibrium along the genome and on random sets of loci}
\description{
On SNP data (a VCF or BCF file, or a \code{genlight} object with chromosomes
and positions): the statistics of windows of \code{size} base pairs every
\code{step} along each chromosome, and the index of association and
\code{rBarD} of \code{samplings} random sets of \code{loci} loci.
}
\usage{
ia_windows(x, size, step = size, randomizations = 0L, seed = NULL,
           fix_missing = FALSE, jobs = 1L, quiet = FALSE)
ia_samples(x, loci, samplings, seed = NULL, fix_missing = FALSE, jobs = 1L,
           quiet = FALSE)
}
\arguments{
  \item{x}{a \code{tessarin} dataset of SNP data.}
  \item{size, step}{the windows' length and the distance between their starts, in base pairs.}
  \item{loci, samplings}{the loci of each set and the number of sets.}
  \item{randomizations}{randomised datasets per window; 0 for none.}
  \item{seed, fix_missing, jobs, quiet}{as for \code{\link{ia}}.}
}
\value{A data frame as the command line's \code{.windows} file (\code{chrom},
\code{start}, \code{end}, \code{loci}, then each statistic and, with
randomisations, \code{p.NAME}), or as its \code{.samples} file
(\code{sampling}, \code{IndAssoc}, \code{rBarD}).}
\examples{
snps <- read_genotypes(system.file("extdata", "snps.vcf", package = "tessarin"),
                       pop_map = system.file("extdata", "snps.popmap", package = "tessarin"))
ia_windows(snps, size = 10000, step = 5000, seed = 2026)
head(ia_samples(snps, loci = 20, samplings = 100, seed = 2026))
}
